#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/app/driver/script_driver.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"
#include "sdk/services/sdk_services_startup.hpp"
#include "support/headless_app.hpp"
#include "tools/localservice/local_service.hpp"

using namespace pomeru;

namespace {

class ServiceCommandsTest : public ::testing::Test {
protected:
    // The order matters: the service must be running before its address can be written, the file
    // must exist before the hook that is given its path, and the driver is built on the finished
    // app.
    ServiceCommandsTest() {
        service_.start(0);
        deployment_ = dir_.write("deployment.json", nlohmann::json({{"serviceBaseUrl", service_.baseUrl()},
                                                                    {"getOnlineDataId", "0123456789abcdef01234567"}})
                                                        .dump());
        platform::EngineParts parts;
        parts.registerComponents = [](platform::ComponentRegistry& registry) {
            registerSdkFrameworkComponents(registry);
            registerSdkServicesComponents(registry);
        };
        parts.startupHooks.emplace_back(sdkStartupHook);
        parts.startupHooks.emplace_back(sdkServicesStartupHook(deployment_));
        app_ = std::make_unique<testing_support::HeadlessApp>(R"({"name": "Test", "children": []})", std::move(parts));
        driver_ = std::make_unique<platform::ScriptDriver>(*app_->app);
    }
    // Reverse of construction: the driver works on the app, so it goes first, and the app goes
    // while the service and the temporary directory still exist.
    ~ServiceCommandsTest() override {
        driver_.reset();
        app_.reset();
    }

    nlohmann::json run(const std::string& line) { return driver_->execute(line); }

    localservice::LocalService service_;
    testing_support::TempDir dir_;
    std::filesystem::path deployment_;
    std::unique_ptr<testing_support::HeadlessApp> app_;
    std::unique_ptr<platform::ScriptDriver> driver_;
};

// Runs one session from the refused command before Init to the tracking records. The online
// parameters have to settle first, because they carry the switches that decide which records are
// sent.
TEST_F(ServiceCommandsTest, OnlineParametersAndTrackingThroughTheDriver) {
    EXPECT_EQ(run("sdk online")["ok"], false) << "the SDK is not started";
    PomeruSDK_CommonInit::Init("Zintar", {}, true);

    const nlohmann::json online = run("sdk online");
    EXPECT_EQ(online["url"], service_.baseUrl() + "/mini/login/login");
    const nlohmann::json settled = run("http settle 5");
    ASSERT_EQ(settled["ok"], true) << settled.dump();
    EXPECT_GT(settled["frames"].get<int>(), 0);
    EXPECT_TRUE(PomeruSDKManager::Instance()->sdk->haveTrack) << "the stand-in's trackNum is \"100\"";

    nlohmann::json level = run("sdk track level 3 normal 0");
    EXPECT_EQ(level["sent"], true) << level.dump();
    EXPECT_EQ(run("sdk track event open the shop")["sent"], true);
    EXPECT_EQ(run("sdk track ad show video ad-1")["sent"], false) << "the stand-in keeps advertising records off";
    EXPECT_EQ(run("http settle")["ok"], true);
    const auto journal = service_.journal();
    // The online request, the level record and the custom event. The advertising record reported
    // "sent": false and leaves no entry.
    ASSERT_EQ(journal.size(), 3u);
    // Collected into a set, so the check does not depend on the order in which the requests
    // reached the service.
    std::set<std::string> paths;
    for (const auto& r : journal) paths.insert(r["path"].get<std::string>());
    EXPECT_TRUE(paths.count("/mini/events/customCheckpointRecord"));

    // Malformed lines must give an error answer: a level that is no number, a missing or surplus
    // argument, an unknown word, a negative time.
    for (const char* bad : {"sdk track level x normal 0", "sdk track level 3 normal", "sdk track lap 1",
                            "sdk track level 3 normal 0 extra", "http wait", "http settle -1", "http settle 1 2"}) {
        EXPECT_EQ(run(bad)["ok"], false) << bad;
    }
}

TEST_F(ServiceCommandsTest, SettleGivesUpAfterItsWallTime) {
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    nlohmann::json idle = run("http settle 0.1");
    EXPECT_EQ(idle["ok"], true) << "nothing in flight";
    EXPECT_EQ(idle["frames"], 0);

    // A loopback port that takes the connection into its backlog and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname below reads back
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // The system completes connections to a listening socket by itself, and accept is not called
    // here, so the client connects and then waits for an answer that doesn't come.
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silent = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    bool called = false;
    PomeruSDK_WebRequest::GetInstance()->Get(
        silent + "/x", [&](bool, std::string) { called = true; }, true);
    // 0.2 s is far below the client's own time-out of 30 s, so it is the command that gives up:
    // the request stays in flight and its callback has not run.
    nlohmann::json stuck = run("http settle 0.2");
    EXPECT_EQ(stuck["ok"], false);
    EXPECT_NE(stuck["error"].get<std::string>().find("1 request(s) still in flight after"), std::string::npos);
    EXPECT_FALSE(called);
    ::close(listener);
}

} // namespace
