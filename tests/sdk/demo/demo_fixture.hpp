// The SDK's demo scene as the program runs it (the SDK's parts alone), headless on the real assets, with the desktop
// host on the demo's host file, a store in memory and the scripted driver; optionally the local stand-in of the
// maker's service with a deployment file that points at it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/driver/script_driver.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/demo/sdk_demo_parts.hpp"
#include "support/temp_dir.hpp"
#include "tools/localservice/local_service.hpp"

namespace demo_test {

// 2026-03-10 12:00:00 UTC.
inline constexpr double kClock = 1773144000.0;

class DemoTest : public ::testing::Test {
protected:
    explicit DemoTest(bool withService = false) {
        std::optional<std::filesystem::path> deployment;
        if (withService) {
            service_ = std::make_unique<localservice::LocalService>();
            const int port = service_->start(0);
            EXPECT_GT(port, 0) << "the stand-in does not listen";
            deployment = files_.write("deployment.json", nlohmann::json{{"getOnlineDataId", "0123456789abcdef01234567"},
                                                                        {"serviceBaseUrl", service_->baseUrl()},
                                                                        {"documentBaseUrl", service_->baseUrl()}}
                                                             .dump());
        }
        platform::AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.language = "en";
        options.clock = kClock;
        options.scene = std::string(pomeru::kDemoSceneName);
        platform::EngineParts parts = pomeru::sdkDemoParts(deployment);
        parts.store = std::make_unique<platform::MemoryStore>();
        // As `--host-config assets/host/demo-host.json` gives it: the overlays and tracking switched on.
        options.hostConfig = std::filesystem::path(ZINTAR_ASSETS_DIR) / "host" / "demo-host.json";
        app_ = platform::assembleApplication(options, std::move(parts));
        started_ = app_->start();
        driver_ = std::make_unique<platform::ScriptDriver>(*app_);
    }

    void SetUp() override { ASSERT_TRUE(started_); }

    // One driver command, which must succeed.
    nlohmann::json run(std::string_view line) {
        nlohmann::json answer = driver_->execute(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        return answer;
    }
    // A section's tab clicked, then a frame.
    void open(std::string_view section) {
        run("click Canvas/Demo/Tabs/" + std::string(section));
        run("frames 1");
    }
    void click(std::string_view section, std::string_view button) {
        run("click Canvas/Demo/Sections/" + std::string(section) + "/" + std::string(button));
    }
    // The section's node: its components' settings and state.
    nlohmann::json section(std::string_view name) {
        return run("tree Canvas/Demo/Sections/" + std::string(name))["tree"];
    }
    std::string result(std::string_view name) { return section(name).value("result", std::string()); }

    testing_support::TempDir files_;
    std::unique_ptr<localservice::LocalService> service_;
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<platform::ScriptDriver> driver_;
    bool started_ = false;
};

// The demo against the local stand-in of the maker's service.
class DemoServiceTest : public DemoTest {
protected:
    DemoServiceTest() : DemoTest(true) {}
    ~DemoServiceTest() override {
        app_.reset(); // the app's requests end before the service does
        if (service_) service_->stop();
    }
};

} // namespace demo_test
