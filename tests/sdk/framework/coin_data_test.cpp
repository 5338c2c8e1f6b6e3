/*
 * Checks the coin balance: how it is loaded, changed, capped, stored as text and shown on a label.
 * The balance is static, and each applied change writes the text under Key_Gold and raises one
 * change event, which the fixture counts. Several tests put an integer under the same key, because
 * the store keeps values of different types apart and neither may disturb the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/scene/scene_object.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk_fixture.hpp"

using namespace pomeru;
using platform::StoredType;

namespace {

class CoinDataTest : public sdk_test::SdkWorldTest {
protected:
    // The counter is static and outlives a test, so each new fixture sets it back to zero.
    CoinDataTest() {
        PomeruSDK_EventCenter::GetInstance().AddEventListener<void>(PomeruSDK_CoinData::ON_COIN_CHANGE,
                                                                    PomeruSDK_Listener<void>::of(&count));
        changes = 0;
    }
    static void count() { ++changes; }
    static inline int changes = 0;

    // Looks for part of a line among warnings and anything more severe, so the exact wording
    // around it does not matter.
    bool warned(std::string_view part) const {
        for (const auto& line : linesAtLeast(platform::log::Level::Warning))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CoinDataTest, FreshStoreCreatesTheEntryWithTheInitialValue) {
    // The initial value is text and is read by OnInit, so it has to be set first.
    PomeruSDK_CoinData::CoinInitVal = "20";
    PomeruSDK_CoinData::OnInit();
    EXPECT_EQ(PomeruSDK_CoinData::coin(), 20.0f);
    EXPECT_EQ(store_.getString("Key_Gold"), "20");
}

// The stored text matters only where the amount is applied. Refused rows leave it empty and it is
// not compared.
struct AddCase {
    float balance, amount;
    bool applied;
    float after;
    const char* stored;
};

class CoinAdd : public CoinDataTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(CoinAdd, AppliesOrRefusesAndStoresFixedText) {
    const AddCase& c = GetParam();
    PomeruSDK_CoinData::SetCoin(c.balance);
    // Setting the starting balance may raise the event too, so the count starts again just before
    // the call under test.
    changes = 0;
    EXPECT_EQ(PomeruSDK_CoinData::AddCoin(c.amount), c.applied);
    EXPECT_EQ(PomeruSDK_CoinData::coin(), c.after);
    EXPECT_EQ(changes, c.applied ? 1 : 0);
    if (c.applied) {
        EXPECT_EQ(store_.getString("Key_Gold"), c.stored);
    }
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// Taking 50 from 30 is refused, but taking 30 leaves exactly 0 and is allowed. Adding 20000000 is
// applied but stops at 16777216, which is 2 to the power 24, the point up to which a float holds
// every whole number exactly. Infinity and NaN are refused and the balance stays at 5.
INSTANTIATE_TEST_SUITE_P(Cases, CoinAdd,
                         ::testing::Values(AddCase{30, -50, false, 30, ""}, AddCase{30, -30, true, 0, "0"},
                                           AddCase{0, 250, true, 250, "250"}, AddCase{10, 2.5f, true, 12.5f, "12.5"},
                                           AddCase{0, 20000000, true, 16777216, "16777216"},
                                           AddCase{5, kInf, false, 5, ""},
                                           AddCase{5, std::numeric_limits<float>::quiet_NaN(), false, 5, ""}));

TEST_F(CoinDataTest, ParsingIsStrict) {
    EXPECT_EQ(PomeruSDK_CoinData::ParseCoin("12.5"), 12.5f);
    EXPECT_EQ(PomeruSDK_CoinData::ParseCoin("250"), 250.0f);
    for (const char* bad : {"", "12,5", "1e3", "nan", "inf", " 3", "3 ", "0x10", "1.2.3", ".", "-"})
        EXPECT_FALSE(PomeruSDK_CoinData::ParseCoin(bad).has_value()) << bad;
    // Fifty nines are all digits, but the value is about 1e50, beyond the largest float of about
    // 3.4e38.
    EXPECT_FALSE(PomeruSDK_CoinData::ParseCoin(std::string(50, '9')).has_value());
}

TEST_F(CoinDataTest, StoredTextThatIsNoFiniteNumberKeepsTheBalanceWithAWarning) {
    PomeruSDK_CoinData::SetCoin(40);
    for (const char* bad : {"abc", "1e999", "NaN"}) {
        store_.setString("Key_Gold", bad);
        // The log is emptied on each pass, so every bad text has to bring its own warning.
        platform::log::clearRecent();
        PomeruSDK_CoinData::OnInit();
        EXPECT_EQ(PomeruSDK_CoinData::coin(), 40.0f) << bad;
        EXPECT_TRUE(warned("is not a number")) << bad;
    }
}

TEST_F(CoinDataTest, WalletIntegerAndBalanceTextUnderKeyGoldEachReadBackTheirOwnLastWrite) {
    PomeruSDK_CoinData::OnInit();
    PomeruSDK_CoinData::AddCoin(12.5f);
    // This integer shares the key with the balance text. The checks below show that a write of one
    // type leaves the other as it was.
    store_.setInt("Key_Gold", 700);
    EXPECT_EQ(store_.getString("Key_Gold"), "12.5");
    EXPECT_EQ(store_.getInt("Key_Gold"), 700);
    PomeruSDK_CoinData::AddCoin(1);
    EXPECT_EQ(store_.getInt("Key_Gold"), 700);
    PomeruSDK_CoinData::OnInit();
    // 12.5 plus 1, read back from the text and not from the integer 700.
    EXPECT_EQ(PomeruSDK_CoinData::coin(), 13.5f);

    // Only the wallet's integer there: the balance reads its own default.
    store_.deleteValue("Key_Gold", StoredType::String);
    // With the text gone, the load falls back to this value even though an integer still exists
    // under the key.
    PomeruSDK_CoinData::CoinInitVal = "3";
    PomeruSDK_CoinData::OnInit();
    EXPECT_EQ(PomeruSDK_CoinData::coin(), 3.0f);
    EXPECT_EQ(store_.getInt("Key_Gold"), 700);
}

TEST_F(CoinDataTest, DeletingTheOverlayRowRemovesOnlyTheTextAndReloadsTheBalance) {
    PomeruSDK_CoinData::OnInit();
    PomeruSDK_CoinData::AddCoin(50);
    store_.setInt("Key_Gold", 900);
    changes = 0;
    // Removing the row also reloads the balance: it drops from 50 to 0, the text is written again
    // as 0 and listeners hear of it once.
    PomeruSDK_StorageMgr::GetInstance().DelateKey("Key_Gold");
    EXPECT_EQ(store_.getInt("Key_Gold"), 900);
    EXPECT_EQ(PomeruSDK_CoinData::coin(), 0.0f);
    EXPECT_EQ(store_.getString("Key_Gold"), "0");
    EXPECT_EQ(changes, 1);
}

} // namespace

namespace {

TEST_F(CoinDataTest, ALabelShowsTheBalanceFromItsStartAndFollowsIt) {
    PomeruSDK_CoinData::SetCoin(12.5f);
    platform::SceneObject& label = world_.createObject("Label");
    auto& text = label.addComponent<platform::Text>();
    label.addComponent<PomeruSDK_CoinLable>();
    // The label fills in its text when it starts, which happens in this frame.
    frame();
    EXPECT_EQ(text.text(), "12.5");
    PomeruSDK_CoinData::AddCoin(237.5f);
    // No frame has passed since the change, so the label is updated by the event itself. 12.5 plus
    // 237.5 is shown without a fraction.
    EXPECT_EQ(text.text(), "250");
    label.destroy();
    frame();
    // This raises the change event once more after the label is gone, so its listener must no
    // longer reach the destroyed text.
    EXPECT_TRUE(PomeruSDK_CoinData::AddCoin(1));
}

} // namespace
