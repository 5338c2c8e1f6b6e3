/*
 * Runs the hidden developer panel in a headless app: the corner taps that open it, the list of
 * stored keys, and its buttons for coins, test video and the test button. Taps are injected as
 * pointer input and take frames to be noticed, while the panel's buttons are clicked through
 * script commands. The manager counts taps and creates the panel under the scene's Canvas, and
 * developer mode gates both. Coins, storage and the test flags are read back from the SDK's own
 * global state.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/app/driver/script_driver.hpp"
#include "platform/scene/developer_mode.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/PomeruSDK_BuriedPointInfo.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/sdk_services_startup.hpp"
#include "support/headless_app.hpp"

using namespace pomeru;

namespace {

constexpr const char* kPanel = "Canvas/BuriedPointInfoPanel";

// Assembles what the app needs for the SDK: the component types, so that prefabs naming them can
// be built, and the two start-up hooks, framework before services.
platform::EngineParts servicesParts() {
    platform::EngineParts parts;
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        registerSdkFrameworkComponents(registry);
        registerSdkServicesComponents(registry);
    };
    parts.startupHooks.emplace_back(sdkStartupHook);
    parts.startupHooks.emplace_back(sdkServicesStartupHook());
    return parts;
}

class BuriedPointTest : public ::testing::Test {
protected:
    // The shipped panel file is copied into the app's own test assets, so the cases run against
    // the real layout and fail if a child they name is renamed there. The driver comes last
    // because it works on the finished app.
    BuriedPointTest() {
        std::ifstream in(std::string(ZINTAR_ASSETS_DIR) + "/PomeruSDK/prefab/layer/BuriedPointInfoPanel.json");
        app_.assets.write("PomeruSDK/prefab/layer/BuriedPointInfoPanel.json",
                          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        PomeruSDK_CommonInit::Init("Zintar", {}, true);
        driver_ = std::make_unique<platform::ScriptDriver>(*app_.app);
    }

    platform::World& world() { return app_.app->world(); }
    void developerMode(bool on) { world().service<platform::DeveloperMode>()->enabled = on; }
    void frames(int n) { app_.frames(n); }
    // A tap in the top-left corner (screen pixels, origin bottom-left).
    void tap(int times = 1) {
        auto* input = world().service<platform::Input>();
        for (int i = 0; i < times; ++i) {
            // Press and release each get a frame of their own; injected together, the press might
            // never be seen as a separate event. One tap costs two frames, and a frame is added
            // after the last.
            input->injectPointerDown({20, 940});
            frames(1);
            input->injectPointerUp({20, 940});
            frames(1);
        }
        frames(1);
    }
    bool panelOpen() { return world().find(kPanel) != nullptr; }
    PomeruSDK_BuriedPointInfoManager& manager() { return *PomeruSDK_BuriedPointInfoManager::instance(); }
    nlohmann::json run(const std::string& line) { return driver_->execute(line); }

    testing_support::HeadlessApp app_{
        R"({"name": "Test", "children": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})", servicesParts()};
    // Declared after app_, so it is destroyed first and never outlives the application it refers
    // to.
    std::unique_ptr<platform::ScriptDriver> driver_;
};

// Fourteen taps take 29 frames, about half a second at 60 frames per second, and stay one short of
// the threshold. Waiting 2.5 s clears the count, so the next fifteen start from zero; otherwise
// the first of them would already open the panel. Opening also resets the count.
TEST_F(BuriedPointTest, FifteenQuickTapsOpenThePanelInDeveloperMode) {
    developerMode(true);
    ASSERT_NE(PomeruSDK_BuriedPointInfoManager::instance(), nullptr) << "start-up adds the manager";
    tap(14);
    EXPECT_EQ(manager().touchTimes, 14);
    frames(150); // 2.5 s
    EXPECT_EQ(manager().touchTimes, 0) << "the window ran out";
    EXPECT_FALSE(panelOpen());
    tap(15);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(manager().touchTimes, 0);
}

// The finger stays down for 30 frames and still adds one, so presses are counted and not frames.
// The second press has the same height but lies too far right, and the count stays at 1.
TEST_F(BuriedPointTest, AHeldFingerCountsOnceAndOtherCornersNotAtAll) {
    developerMode(true);
    auto* input = world().service<platform::Input>();
    input->injectPointerDown({20, 940});
    frames(30);
    input->injectPointerUp({20, 940});
    frames(2);
    EXPECT_EQ(manager().touchTimes, 1);
    input->injectPointerDown({400, 940});
    frames(1);
    input->injectPointerUp({400, 940});
    frames(2);
    EXPECT_EQ(manager().touchTimes, 1);
}

// Developer mode is checked in two places: taps are not counted, and a direct call to
// ShowBuriedPointInfoPanel does nothing either.
TEST_F(BuriedPointTest, OutsideDeveloperModeNothingOpensIt) {
    developerMode(false);
    tap(15);
    EXPECT_EQ(manager().touchTimes, 0);
    manager().ShowBuriedPointInfoPanel();
    frames(1);
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(PomeruSDK_GlobalValue::isTestVideo);
}

TEST_F(BuriedPointTest, ThePanelListsStorageAndItsCheatsWork) {
    developerMode(true);
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    storage.SetInt("level", 3, true);
    storage.SetString("name", "mary", true);
    const std::size_t keys = storage.GetAllKey().size();
    manager().ShowBuriedPointInfoPanel();
    frames(2);
    ASSERT_TRUE(panelOpen());
    // Finds the content node afresh on each call and reads the key of row i. The index must be
    // below the number of rows, since nothing checks it.
    auto rowKey = [&](int i) {
        platform::SceneObject* content = world().find(std::string(kPanel) + "/Scroll/Content");
        return content->children()[static_cast<std::size_t>(i)]->getComponent<PomeruSDK_BuriedPointInfoItem>()->keyName;
    };
    EXPECT_EQ(rowKey(0), storage.GetAllKey()[0].first);

    // Another key: the list follows the store.
    storage.SetFloat("speed", 1.5f, true);
    frames(1);
    platform::SceneObject* content = world().find(std::string(kPanel) + "/Scroll/Content");
    int shown = 0;
    // Counts active rows instead of children, so a row that is kept but switched off is not taken
    // for a listed key.
    for (const auto& child : content->children()) shown += child->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, static_cast<int>(keys + 1));

    auto* amount = world().find(std::string(kPanel) + "/edi_AddGoldVal")->getComponent<platform::InputField>();
    const float before = PomeruSDK_CoinData::coin();
    // The click itself reports ok for each of these texts; the refusal happens in the button's
    // handler, which leaves the coins untouched.
    for (const char* bad : {"", "-5", "0", "99999999999"}) {
        amount->setText(bad);
        EXPECT_EQ(run(std::string("click ") + kPanel + "/addCoin")["ok"], true);
        EXPECT_FLOAT_EQ(PomeruSDK_CoinData::coin(), before) << bad;
    }
    amount->setText("50");
    run(std::string("click ") + kPanel + "/addCoin");
    EXPECT_FLOAT_EQ(PomeruSDK_CoinData::coin(), before + 50);

    auto* label = world().find(std::string(kPanel) + "/lab_videoTestStatue")->getComponent<platform::Text>();
    EXPECT_EQ(label->text(), "Normal");
    run(std::string("click ") + kPanel + "/changeTestVideoStatue");
    EXPECT_TRUE(PomeruSDK_GlobalValue::isTestVideo);
    EXPECT_EQ(label->text(), "Test");

    // The toggle creates the floating button at once but keeps it hidden until the panel closes,
    // which the last lines of this case check.
    run(std::string("click ") + kPanel + "/tog_ShowBtn");
    ASSERT_NE(manager().showBuriedPointInfoBtnObj.get(), nullptr);
    EXPECT_FALSE(manager().showBuriedPointInfoBtnObj->activeSelf()) << "hidden while the panel is open";
    EXPECT_TRUE(PomeruSDK_GlobalValue::GameTestMode());

    run(std::string("click ") + kPanel + "/close");
    frames(1);
    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(manager().showBuriedPointInfoBtnObj->activeSelf());
}

// An amount is a whole number from 1 to 10000000, both ends included, with blanks around it
// allowed: " 7 " gives 7 and 10000001 gives nothing. Text left after the digits, as in "5x" or
// "12.5", refuses the whole input instead of using its first part. The eleven-digit case does not
// fit 32 bits and must be refused, not wrapped.
TEST(BuriedPointCoins, OnlyWholeNumbersInRangeAreAdded) {
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"50", 50},
        {" 7 ", 7},
        {"10000000", 10'000'000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"12.5", std::nullopt},
        {"-5", std::nullopt},
        {"0", std::nullopt},
        {"10000001", std::nullopt},
        {"99999999999", std::nullopt},
        {"5x", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PomeruSDK_BuriedPointInfoPanel::coinAmount(text), expected) << text;
}

// The panel needs the Canvas as its parent. The frame after the command lets the destruction
// finish before the panel is asked for.
TEST_F(BuriedPointTest, WithoutACanvasThePanelStaysShut) {
    developerMode(true);
    run("destroy Canvas");
    frames(1);
    manager().ShowBuriedPointInfoPanel();
    EXPECT_EQ(PomeruSDK_BuriedPointInfoPanel::instance(), nullptr);
}

} // namespace
