#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_test_world.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/scripted_host.hpp"
#include "support/headless_app.hpp"

using namespace platform;
using host_test::Inbox;
using nlohmann::json;
using testing_support::HeadlessApp;

namespace {

EngineParts withDesktopHost() {
    EngineParts parts;
    parts.host = std::make_unique<DesktopHost>();
    return parts;
}

struct HostCommandsTest : ::testing::Test {
    HeadlessApp h{R"({"name": "Test", "children": []})", withDesktopHost()};
    HostBridge& bridge = *h.app->system<HostBridge>();
    ScriptDriver driver{*h.app};
    Inbox& inbox = h.app->world().createObject(kDefaultReceiverObjectName).addComponent<Inbox>();

    DesktopHost& desktop() { return dynamic_cast<DesktopHost&>(bridge.host()); }
};

TEST(HostAssembly, TheEngineHasOneBridgeWithTheDesktopHostByDefault) {
    testing_support::TempDir assets;
    assets.write("Settings/project.json", R"({"hostReceiver": "Receiver"})");
    AppOptions options;
    options.headless = true;
    options.assetRoots = {assets.path()};
    EngineParts parts;
    parts.store = std::make_unique<MemoryStore>();
    auto app = assembleApplication(options, std::move(parts));
    HostBridge* bridge = HostBridge::of(app->world());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(app->system<HostBridge>(), bridge);
    auto* desktop = dynamic_cast<DesktopHost*>(&bridge->host());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->settings().receiverObject, "Receiver") << "the project names the receiver";
}

TEST_F(HostCommandsTest, CallsListsTheJournalSinceTheStart) {
    EXPECT_EQ(driver.execute("host calls"), json::parse(R"({"ok": true, "calls": []})"));
    driver.execute("frames 2");
    bridge.host().callVoid("Vibrate", {30});
    bridge.host().callVoid("callAndroid", {kActionBannerShow});
    bridge.host().callInt("getValue2", {std::string("isAudit")});
    json answer = driver.execute("host calls");
    EXPECT_EQ(answer["calls"], json::parse(R"([{"method": "Vibrate", "args": [30], "frame": 2},
                                              {"method": "callAndroid", "args": [2102], "frame": 2}])"));
}

TEST_F(HostCommandsTest, SendDeliversTheRestOfTheLineAtTheNextFrame) {
    json answer = driver.execute(R"(host send HostReceiver {"code":2200, "flag":1})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_TRUE(inbox.received.empty());
    driver.execute("frames 1");
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].text, R"({"code":2200, "flag":1})");

    EXPECT_EQ(driver.execute("host send nobody hello")["ok"], true) << "checked when delivered, not when sent";
    driver.execute("frames 1");
    EXPECT_TRUE(host_test::logged(log::Level::Warning, "'nobody' dropped"));
}

TEST_F(HostCommandsTest, VideoWatchAndCloseFinishTheAdvertAtOnce) {
    const struct {
        const char* command;
        int flag;
    } cases[] = {{"host video watch", 1}, {"host video close", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        inbox.received.clear();
        bridge.host().callVoid("callPay", {kActionAdWatch});
        json answer = driver.execute(c.command);
        EXPECT_EQ(answer, (json{{"ok", true}, {"flag", c.flag}}));
        EXPECT_EQ(desktop().videoState(), VideoState::Idle);
        driver.execute("frames 1");
        ASSERT_EQ(inbox.received.size(), 1u);
        EXPECT_EQ(inbox.received[0].text, videoAnswer(kActionAdWatch, kVideoActionId, c.flag == 1));
    }
}

TEST_F(HostCommandsTest, InterstitialCloseHidesTheOverlay) {
    bridge.host().callVoid("showOtherSpotsAd", {std::string("Other")});
    ASSERT_TRUE(desktop().interstitialVisible());
    EXPECT_EQ(driver.execute("host interstitial close"), json::parse(R"({"ok": true})"));
    EXPECT_FALSE(desktop().interstitialVisible());
    json again = driver.execute("host interstitial close");
    EXPECT_EQ(again["ok"], false);
    EXPECT_EQ(again["error"], "no interstitial is showing");
}

TEST_F(HostCommandsTest, MistakesAnswerNotOk) {
    for (const char* line : {"host video watch", "host video pause", "host", "host dance", "host send",
                             "host send androidReceiverObj", "host interstitial", "host interstitial open"}) {
        SCOPED_TRACE(line);
        json answer = driver.execute(line);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_TRUE(answer["error"].is_string());
    }
    bridge.setHost(std::make_unique<ScriptedHost>());
    EXPECT_EQ(driver.execute("host video close")["error"], "this host has no stand-in adverts");
    EXPECT_EQ(driver.execute("host interstitial close")["error"], "this host has no stand-in adverts");
}

} // namespace
