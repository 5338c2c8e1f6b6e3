/*
 * Drives the desktop host's advert panels with simulated touches and checks that visibility, touch
 * blocking and answers stay in step. Host calls change the host state, the overlay shows or hides
 * its Video, Interstitial and Banner parts to match, and a tap on a Close button goes back through
 * the UI hit test to the host. Video answers reach the Inbox during a frame, not inside the
 * request. OverlayWorld steps the bridge and UI by hand, while the last test runs a whole
 * application through the script driver.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "host_test_world.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/desktop_host_overlay.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/headless_app.hpp"

using namespace platform;
using host_test::Inbox;
using nlohmann::json;

namespace {

// Compared as text, so key order and spacing count. Flag 1 means watched to the end, 0 closed
// early.
constexpr const char* kWatched = R"({"code":2200,"flag":1,"action_id":-1})";
constexpr const char* kClosed = R"({"code":2200,"flag":0,"action_id":-1})";

// Which of the two systems takes the frame's input first; the game's own order puts the bridge first.
enum class Order { BridgeFirst, UiFirst };

// The desktop host and its overlay over a game canvas with a Play button in the middle of the screen.
struct OverlayWorld {
    // Members are built top down, and later ones use earlier ones: the overlay can be installed
    // only once the bridge exists. Device comes first so that it outlives the world, which is
    // given a plain pointer to it.
    Device device;
    World world;
    HostBridge bridge{world, std::make_unique<DesktopHost>()};
    UiSystem ui{world};
    // Bound to the host the bridge starts with. After bridge.setHost a test must fetch the new
    // host instead of using this.
    DesktopHost& host = static_cast<DesktopHost&>(bridge.host());
    DesktopHostOverlay* overlay = installDesktopHostOverlay(world);
    Inbox& inbox = world.createObject(kDefaultReceiverObjectName).addComponent<Inbox>();
    Order order = Order::BridgeFirst;
    int playClicks = 0;

    OverlayWorld() {
        world.setService<Device>(&device);
        SceneObject& game = world.createObject("Game");
        game.addComponent<Canvas>();
        SceneObject& play = world.createObject("Play", &game);
        play.addComponent<RectLayout>().setSizeDelta({200, 100});
        play.addComponent<Image>();
        play.addComponent<Button>().onClick.add([this] { ++playClicks; });
    }

    // Throws with the path instead of returning null, so a misspelt part ends the test with a
    // message rather than a crash.
    SceneObject& part(const std::string& path) {
        SceneObject* object = world.find(std::string(kDesktopHostOverlayName) + "/" + path);
        if (!object) throw std::runtime_error("no overlay part " + path);
        return *object;
    }
    bool shown(const std::string& path) { return part(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return part(path).getComponent<Text>()->text(); }
    Vec2 centreOf(const std::string& path) { return part(path).getComponent<RectLayout>()->screenCenter(); }
    Vec2 playCentre() { return world.find("Game/Play")->getComponent<RectLayout>()->screenCenter(); }

    // One frame in fixed order: clock, starts, input of both systems, hooks, then destroys.
    // Destroys come last, so an object given destroy() between frames is gone when frame()
    // returns.
    void frame(float delta = 1.0f / 60) {
        world.clock().advance(delta);
        world.runStarts();
        if (order == Order::BridgeFirst) {
            bridge.onInput(delta);
            ui.onInput(delta);
        } else {
            ui.onInput(delta);
            bridge.onInput(delta);
        }
        world.runFrameHooks();
        world.runLateFrameHooks();
        world.processDestroys();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Press and release are both queued before one frame, so a whole click is handled in that
    // frame and its effects can be checked on return.
    void tap(Vec2 p) {
        ui.input().injectPointerDown(p);
        ui.input().injectPointerUp(p);
        frame();
    }
    std::string clickedPath() {
        SceneObject* handler = ui.lastClick().handler.get();
        return handler ? handler->path() : std::string();
    }
    // ASSERT_TRUE leaves just this helper when it fails; the calling test goes on.
    void requestVideo() { ASSERT_TRUE(host.callVoid("callPay", {kActionAdWatch}).ok); }
    std::vector<std::string> answers() {
        std::vector<std::string> texts;
        for (const auto& r : inbox.received) texts.push_back(r.text);
        return texts;
    }
};

struct DesktopHostOverlayTest : ::testing::Test, OverlayWorld {};

TEST_F(DesktopHostOverlayTest, IsOnePersistentCanvasAboveTheGame) {
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(installDesktopHostOverlay(world), overlay) << "installed once";
    SceneObject& root = overlay->object();
    EXPECT_EQ(root.path(), kDesktopHostOverlayName);
    EXPECT_TRUE(root.persistent());
    const auto* canvas = root.getComponent<Canvas>();
    EXPECT_GT(canvas->sortingOrder(), 1000);
    EXPECT_EQ(canvas->referenceResolution(), (Vec2{540, 960}));
    for (const char* path : {"Video", "Interstitial", "Banner"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(shown(path)) << "nothing is up before the host asks";
    }
    frame();
    EXPECT_EQ(ui.raycast(playCentre()), world.find("Game/Play")) << "the hidden overlay takes no touches";
}

TEST_F(DesktopHostOverlayTest, RewardedVideoShowsItsPanelAndCountsDown) {
    frame();
    requestVideo();
    EXPECT_TRUE(shown("Video")) << "as soon as the host has it";
    EXPECT_EQ(text("Video/Title"), "广告 Advert");
    EXPECT_EQ(text("Video/Close/Label"), "关闭 Close");
    EXPECT_EQ(text("Video/Countdown"), "5");

    const Vec2 screen = ui.screenSize();
    EXPECT_EQ(ui.raycast({1, 1}), &part("Video")) << "the panel covers the whole screen";
    EXPECT_EQ(ui.raycast(screen - Vec2{1, 1}), &part("Video"));

    // Frames last 1/60 s: 30 of them leave 4.5 s, which rounds up to 5.
    frames(30);
    EXPECT_EQ(text("Video/Countdown"), "5") << "4.5 s left";
    frames(30);
    EXPECT_EQ(text("Video/Countdown"), "4") << "whole seconds: the count shows 4 at exactly 4 s left";
    // Now 299 frames in all, 4.983 s, leaving about 0.017 s: still shown as 1, with the panel up.
    frames(239);
    EXPECT_EQ(text("Video/Countdown"), "1");
    EXPECT_TRUE(shown("Video"));
    EXPECT_TRUE(inbox.received.empty());
}

TEST_F(DesktopHostOverlayTest, CloseButtonEndsTheAdvertEarlyThroughTheHitTest) {
    requestVideo();
    frames(10);
    tap(centreOf("Video/Close"));
    EXPECT_EQ(clickedPath(), "DesktopHostOverlay/Video/Close");
    EXPECT_EQ(host.videoState(), VideoState::Idle);
    EXPECT_FALSE(shown("Video"));
    // The tap closes the advert while its frame handles UI input, after the bridge has had its
    // turn, so the answer needs another frame.
    frame();
    EXPECT_EQ(answers(), std::vector<std::string>{kClosed});
    // Well past the 300 frames a full advert takes, so a countdown left running would have added a
    // second answer.
    frames(400);
    EXPECT_EQ(answers().size(), 1u);
}

TEST_F(DesktopHostOverlayTest, WatchingToTheEndAnswersFlagOneAndHidesThePanel) {
    requestVideo();
    // The advert lasts 5 s, or 300 frames; this stops one short.
    frames(299);
    EXPECT_TRUE(shown("Video"));
    EXPECT_TRUE(inbox.received.empty());
    frame();
    EXPECT_FALSE(shown("Video")) << "hidden the frame the countdown reaches 0";
    EXPECT_EQ(answers(), std::vector<std::string>{kWatched});
    tap(playCentre());
    EXPECT_EQ(playClicks, 1) << "the game takes touches again";
}

// The panel has to be up before either system reads the touch. If showing it waited for the
// bridge's step, UI-first order would let the tap through to Play.
TEST(DesktopHostOverlayBlocking, TheVideoPanelKeepsTouchesFromTheGameWhateverTheSystemOrder) {
    for (Order order : {Order::BridgeFirst, Order::UiFirst}) {
        SCOPED_TRACE(order == Order::BridgeFirst ? "bridge first" : "UI first");
        OverlayWorld w;
        w.order = order;
        w.frame();
        // Asked between frames: the next frame's touch must already meet the panel.
        w.requestVideo();
        w.tap(w.playCentre());
        EXPECT_EQ(w.playClicks, 0);
        EXPECT_EQ(w.ui.lastPress().hit.get(), &w.part("Video"));
        EXPECT_EQ(w.host.videoState(), VideoState::Playing) << "a touch on the panel does not close the advert";

        // Closing and the next tap are separate frames; by the second, Play must be reachable
        // again in both orders.
        w.tap(w.centreOf("Video/Close"));
        w.tap(w.playCentre());
        EXPECT_EQ(w.playClicks, 1);
    }
}

TEST_F(DesktopHostOverlayTest, InterstitialClosesByItsButton) {
    ASSERT_TRUE(host.callVoid("showOtherSpotsAd", {std::string("Other")}).ok);
    EXPECT_TRUE(shown("Interstitial"));
    EXPECT_FALSE(text("Interstitial/Message").empty());
    tap(playCentre());
    EXPECT_EQ(playClicks, 0) << "the interstitial covers the game";
    EXPECT_TRUE(host.interstitialVisible());

    tap(centreOf("Interstitial/Close"));
    EXPECT_EQ(clickedPath(), "DesktopHostOverlay/Interstitial/Close");
    EXPECT_FALSE(host.interstitialVisible());
    EXPECT_FALSE(shown("Interstitial"));
    EXPECT_TRUE(inbox.received.empty()) << "an interstitial has no answer";
}

// Both panels are up at once. The click path proves that the tap met the video's Close, and
// closing the video must leave the interstitial and its own button usable.
TEST_F(DesktopHostOverlayTest, VideoDrawsAboveAnInterstitialShownWithIt) {
    host.callVoid("showPauseAd", {true, 1.0f});
    requestVideo();
    tap(centreOf("Video/Close"));
    EXPECT_EQ(clickedPath(), "DesktopHostOverlay/Video/Close");
    EXPECT_TRUE(shown("Interstitial")) << "still up under the video";
    tap(centreOf("Interstitial/Close"));
    EXPECT_FALSE(shown("Interstitial"));
}

TEST_F(DesktopHostOverlayTest, BannerIsABottomStripShownBetweenItsCodes) {
    // Twice the 540 x 960 reference size, so canvas units double: the 80-unit strip is 160 pixels
    // high.
    device.setScreenSize(1080, 1920);
    host.callVoid("callAndroid", {kActionBannerShow});
    EXPECT_TRUE(shown("Banner"));
    frame();
    Rect strip = part("Banner").getComponent<RectLayout>()->screenRect();
    EXPECT_EQ(strip, (Rect{0, 0, 1080, 160})) << "80 canvas units at a scale of 2, across the screen";
    EXPECT_FALSE(text("Banner/Label").empty());
    frame();
    EXPECT_EQ(device.safeAreaInsets().bottom, 160) << "the game's safe area ends above the banner";

    tap(playCentre());
    EXPECT_EQ(playClicks, 1) << "touches outside the strip reach the game";
    EXPECT_EQ(ui.raycast({540, 80}), &part("Banner"));

    host.callVoid("callAndroid", {kActionBannerHide});
    EXPECT_FALSE(shown("Banner"));
    // Visibility is a flag, not a count of shows, so a single hide is enough.
    host.callVoid("callAndroid", {kActionBannerShow});
    host.callVoid("callAndroid", {kActionBannerShow});
    EXPECT_TRUE(shown("Banner"));
    host.callVoid("callAndroid", {kActionBannerHide});
    EXPECT_FALSE(shown("Banner")) << "one hide after two shows";
    frame();
    EXPECT_EQ(device.safeAreaInsets().bottom, 0) << "and gives the edge back when it goes";
}

TEST_F(DesktopHostOverlayTest, AnotherHostHidesEverythingAndTheOverlayFollowsANewDesktopHost) {
    requestVideo();
    host.callVoid("callAndroid", {kActionBannerShow});
    // Replaces the host while video and banner are up; the overlay must drop both although nobody
    // closed them. The fixture's host reference is not used from here on.
    bridge.setHost(std::make_unique<ScriptedHost>());
    frame();
    EXPECT_FALSE(shown("Video"));
    EXPECT_FALSE(shown("Banner"));

    bridge.setHost(std::make_unique<DesktopHost>());
    auto& second = static_cast<DesktopHost&>(bridge.host());
    // A frame lets the overlay attach to the new host; after that callPay shows the panel without
    // waiting for a frame.
    frame();
    EXPECT_TRUE(second.hasStateListener());
    second.callVoid("callPay", {kActionAdWatch});
    EXPECT_TRUE(shown("Video"));
    tap(centreOf("Video/Close"));
    EXPECT_EQ(second.videoState(), VideoState::Idle);
}

TEST_F(DesktopHostOverlayTest, DestroyedOverlayLeavesTheHostWorking) {
    overlay->object().destroy();
    // Destruction is carried out at the end of the frame. The overlay must take its listener off
    // the host by then, or the host would later call into a dead object.
    frame();
    EXPECT_EQ(world.find(kDesktopHostOverlayName), nullptr);
    EXPECT_FALSE(host.hasStateListener());
    requestVideo();
    EXPECT_TRUE(host.closeVideo());
    frame();
    EXPECT_EQ(answers(), std::vector<std::string>{kClosed});
}

TEST(DesktopHostOverlayInstall, OnlyTheDesktopHostGetsAnOverlay) {
    World world;
    HostBridge scripted(world, std::make_unique<ScriptedHost>());
    EXPECT_EQ(installDesktopHostOverlay(world), nullptr);
    EXPECT_EQ(world.find(kDesktopHostOverlayName), nullptr);

    World bare;
    EXPECT_EQ(installDesktopHostOverlay(bare), nullptr) << "no bridge at all";
}

// Rounds up, so 4.01 gives 5 and 0.01 still gives 1. A hair over a whole second counts as that
// second: 4.0000001 gives 4, which absorbs small errors from adding up frame times. Negative time
// gives 0.
TEST(DesktopHostOverlayCountdown, ShowsWholeSecondsRoundedUp) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{5.0, "5"}, {4.0000001, "4"}, {4.01, "5"}, {0.01, "1"}, {0.0, "0"}, {-1.0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DesktopHostOverlay::countdownText(c.seconds), c.text);
    }
}

// Through the application: the bridge the game installs, the UI system and the driver's click command.
EngineParts withDesktopHost() {
    EngineParts parts;
    parts.host = std::make_unique<DesktopHost>();
    return parts;
}

struct OverlayInTheApp : ::testing::Test {
    testing_support::HeadlessApp h{R"({"name": "Test", "children": []})", withDesktopHost()};
    HostBridge& bridge = *h.app->system<HostBridge>();
    ScriptDriver driver{*h.app};
    Inbox& inbox = h.app->world().createObject(kDefaultReceiverObjectName).addComponent<Inbox>();
};

TEST_F(OverlayInTheApp, TheDriverClosesTheAdvertByClickingItsButton) {
    ASSERT_TRUE(h.started);
    SceneObject* root = h.app->world().find(kDesktopHostOverlayName);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->persistent());
    const auto& kept = h.app->world().persistentRoots();
    EXPECT_EQ(
        std::count_if(kept.begin(), kept.end(), [](const auto& o) { return o->name() == kDesktopHostOverlayName; }), 1)
        << "one overlay however often the bridge is installed";

    bridge.host().callVoid("callPay", {kActionAdWatch});
    json answer = driver.execute("click DesktopHostOverlay/Video/Close");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["clicked"], "DesktopHostOverlay/Video/Close");
    driver.execute("frames 1");
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].text, kClosed);
    // The advert has ended, so its button is hidden and the click reports failure instead of
    // closing something twice.
    EXPECT_EQ(driver.execute("click DesktopHostOverlay/Video/Close")["ok"], false) << "nothing there to click now";
}

} // namespace
