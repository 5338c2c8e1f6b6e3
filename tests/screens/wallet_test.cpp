/*
 * Tests the coin wallet in the play scene: loading the balance, paying, refusing, saturating, and
 * the counter and toasts that show it. launch() builds a headless application around a memory
 * store and hands back pointers into it, so those pointers live exactly as long as the
 * application. Most tests then change the balance through the wallet, an event or a key press, and
 * compare three places that must agree: the wallet, the counter text and the stored integer.
 */
#include <gtest/gtest.h>

#include <climits>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using zintar::Zintar_CoinPanel;

namespace {

// A fixed step, so 60 frames are one second whatever the speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPanel = "Canvas/BG/coinPanel";

// The shipped play scene with a store of the test's own.
class WalletTest : public ::testing::Test {
protected:
    // Extra asset roots go in front of the shipped one, so a file in them hides the shipped file
    // of the same path. A balance of 0 leaves the key unset, as on a first start.
    void launch(int storedGold = 0, bool developer = false, std::vector<std::filesystem::path> roots = {}) {
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        options.developerTools = developer;
        roots.push_back(ZINTAR_ASSETS_DIR);
        options.assetRoots = std::move(roots);
        auto store = std::make_unique<MemoryStore>();
        if (storedGold != 0) store->setInt("Key_Gold", storedGold);
        // Taken before ownership moves into the application. The pointer stays usable until app_
        // is reset.
        store_ = store.get();
        EngineParts parts = zintar::gameParts();
        parts.store = std::move(store);
        parts.host = std::make_unique<ScriptedHost>();
        app_ = assembleApplication(options, std::move(parts));
        ASSERT_TRUE(app_->start());
        frames(1);
        wallet_ = Zintar_CoinPanel::Instance;
        ASSERT_NE(wallet_, nullptr);
        // Drops the start-up messages, so logged() can match only what the test itself causes.
        log::clearRecent();
    }
    void TearDown() override { app_.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    std::string counter() const { return find("Canvas/BG/coinPanel/CoinText")->getComponent<Text>()->text(); }
    // Toasts under Canvas/BG that are showing, by text.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& child : find("Canvas/BG")->children()) {
            auto* toast = child->getComponent<pomeru::PomeruSDK_ShowToastBase>();
            if (toast && child->activeSelf() && !child->isDestroying() && toast->txt)
                texts.push_back(toast->txt->text());
        }
        return texts;
    }
    // Searches the latest 64 lines only, so check soon after the action.
    static bool logged(log::Level level, std::string_view part) {
        for (const auto& line : log::recent(64)) {
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<Application> app_;
    MemoryStore* store_ = nullptr;
    Zintar_CoinPanel* wallet_ = nullptr;
};

TEST_F(WalletTest, StartsFromTheStoreAndShowsTheCounter) {
    launch(100);
    EXPECT_TRUE(find(kPanel)->activeInHierarchy());
    EXPECT_EQ(counter(), "100");
    wallet_->AddGoldCount(500);
    EXPECT_EQ(counter(), "600");
    EXPECT_EQ(store_->getInt("Key_Gold"), 600);
    // SDK start-up ran first: the game's name, and the SDK balance's text beside the wallet's integer.
    EXPECT_EQ(pomeru::PomeruSDK_GlobalValue::GameName, "Zintar");
    // The store keeps an integer and a text under the same key side by side; writing one does not
    // replace the other.
    EXPECT_EQ(store_->getString("Key_Gold"), "0");
}

TEST_F(WalletTest, AStoredNegativeReadsZero) {
    launch(-40);
    EXPECT_EQ(wallet_->GoldCount(), 0);
    EXPECT_EQ(counter(), "0");
}

// One purchase: the balance before, the price, the language, whether it is paid, the balance
// after, and the toast text. An empty toast text means that none may appear.
struct PurchaseCase {
    int balance, price;
    const char* language;
    bool paid;
    int after;
    const char* toast;
};

class Purchase : public WalletTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, PaysWhatTheBalanceCoversAndRefusesTheRestWithAToast) {
    const PurchaseCase& c = GetParam();
    launch(c.balance);
    // Must come before the purchase, because the refusal picks its text from the current language.
    zintar::Zintar_GameManager::Instance->SetLanguage(c.language);
    EXPECT_EQ(wallet_->SubGoldCount(c.price), c.paid);
    EXPECT_EQ(wallet_->GoldCount(), c.after);
    EXPECT_EQ(store_->getInt("Key_Gold"), c.after);
    frames(1);
    const std::vector<std::string> expected = *c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{};
    EXPECT_EQ(toasts(), expected);
    if (*c.toast) {
        // The refusal toast closes itself within its 2 s, then goes.
        frames(125);
        EXPECT_TRUE(toasts().empty());
        // toasts() skips hidden ones, so this second search looks for any toast object still
        // present, shown or not.
        bool any = false;
        for (const auto& child : find("Canvas/BG")->children())
            any = any || (child->getComponent<pomeru::PomeruSDK_ShowToastBase>() && !child->isDestroying());
        EXPECT_FALSE(any);
    }
}

// The cases sit on the boundary: 500 coins pay 500 exactly, 499 do not. A price of -5 is refused
// without a toast and must not raise the balance to 35.
INSTANTIATE_TEST_SUITE_P(Cases, Purchase,
                         ::testing::Values(PurchaseCase{500, 500, "en", true, 0, ""},
                                           PurchaseCase{499, 500, "en", false, 499, "No Coin"},
                                           PurchaseCase{499, 500, "ch", false, 499, "金币不足"},
                                           PurchaseCase{30, -5, "en", false, 30, ""}));

TEST_F(WalletTest, NegativeAmountsAreRefusedAndSumsSaturate) {
    launch(30);
    wallet_->AddGoldCount(-5);
    EXPECT_EQ(wallet_->GoldCount(), 30);
    EXPECT_TRUE(logged(log::Level::Warning, "AddGoldCount(-5)"));
    // 30 + INT_MAX does not fit an int, so the sum has to stop at INT_MAX instead of wrapping to a
    // negative balance. Adding 1 more must leave it there.
    wallet_->AddGoldCount(INT_MAX);
    EXPECT_EQ(wallet_->GoldCount(), INT_MAX);
    wallet_->AddGoldCount(1);
    EXPECT_EQ(store_->getInt("Key_Gold"), INT_MAX);
    EXPECT_EQ(counter(), "2147483647");
}

TEST_F(WalletTest, ACollectedBoardCoinPaysItsValue) {
    launch(10);
    // Raises the event directly, so no block has to be merged. The payload 3 is the coin's value,
    // and the new balance must be stored at once.
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(zintar::Zintar_CenterBlockController::kCoinCollected, 3);
    EXPECT_EQ(wallet_->GoldCount(), 13);
    EXPECT_EQ(store_->getInt("Key_Gold"), 13);
}

TEST_F(WalletTest, TheClearShortcutWorksOnlyInDeveloperMode) {
    for (bool developer : {false, true}) {
        launch(77, developer);
        auto* input = app_->world().service<Input>();
        // Down and up both arrive before the frame, so the shortcut has to notice a key that is
        // already released when the frame ends.
        input->injectKeyDown("C");
        input->injectKeyUp("C");
        frames(1);
        EXPECT_EQ(wallet_->GoldCount(), developer ? 0 : 77) << developer;
        EXPECT_EQ(store_->getInt("Key_Gold"), developer ? 0 : 77) << developer;
        // Ends this application before the next launch. Otherwise the second one would be
        // assembled while the first was still alive, since assigning app_ frees the old one last.
        app_.reset();
    }
}

TEST_F(WalletTest, OverlayPanelsDarkenTheCounterBackgroundWhileShown) {
    launch();
    auto* background = find(kPanel)->getComponent<Image>();
    SceneObject& bg = *find("Canvas/BG");
    SceneObject& first = app_->world().createObject("First", &bg);
    SceneObject& second = app_->world().createObject("Second", &bg);
    // Both panels are hidden before they get the component, so the setActive(true) calls below are
    // real changes from hidden to shown.
    first.setActive(false);
    second.setActive(false);
    first.addComponent<zintar::Zintar_SetCoinPanelBG>();
    auto& keep = second.addComponent<zintar::Zintar_SetCoinPanelBG>();
    // Black at 80 percent: 204 / 255 = 0.8.
    const Color dark{0, 0, 0, 204.0f / 255.0f};
    first.setActive(true);
    second.setActive(true);
    EXPECT_EQ(background->color(), dark);
    // Closing one restores the light background although the other is still open.
    first.setActive(false);
    EXPECT_EQ(background->color(), Color(1, 1, 1, 1));
    // A panel told not to restore keeps the dark background after it hides.
    second.setActive(false);
    // The background is light again after the first hide. Showing the panel once more darkens it,
    // so the last check can tell a kept dark background from a restored light one.
    second.setActive(true);
    keep.SetDisableState(false);
    second.setActive(false);
    EXPECT_EQ(background->color(), dark);
}

TEST_F(WalletTest, WithoutAToastTemplateThePurchaseIsStillRefused) {
    testing_support::TempDir empty;
    // An asset root that shadows the toast template with something that is not one.
    empty.write("Zintar/prefab/other/toastNode.json", "not json");
    // The broken file is found ahead of the shipped toast template. A refusal must not depend on
    // its message: the purchase still returns false, the 5 coins stay, and the failed template
    // leaves an error line.
    launch(5, false, {empty.path()});
    EXPECT_FALSE(wallet_->SubGoldCount(10));
    EXPECT_EQ(wallet_->GoldCount(), 5);
    EXPECT_TRUE(logged(log::Level::Error, "toastNode"));
}

} // namespace
