// The SDK's demo scene as the program runs it (the SDK's parts alone), headless on the real assets, with the desktop
// host on the demo's host file, a store in memory and the scripted driver.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app/driver/script_driver.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "sdk/demo/sdk_demo_parts.hpp"

namespace demo_test {

// 2026-03-10 12:00:00 UTC.
inline constexpr double kClock = 1773144000.0;

class DemoTest : public ::testing::Test {
protected:
    DemoTest() {
        platform::AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.language = "en";
        options.clock = kClock;
        options.scene = std::string(pomeru::kDemoSceneName);
        platform::EngineParts parts = pomeru::sdkDemoParts();
        parts.store = std::make_unique<platform::MemoryStore>();
        std::ifstream file(std::string(ZINTAR_ASSETS_DIR) + "/host/demo-host.json");
        const nlohmann::json hostFile = nlohmann::json::parse(file, nullptr, false);
        platform::DesktopHostSettings host = platform::DesktopHostSettings::fromJson(&hostFile);
        host.receiverObject = "androidReceiverObj";
        parts.host = std::make_unique<platform::DesktopHost>(std::move(host));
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

    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<platform::ScriptDriver> driver_;
    bool started_ = false;
};

} // namespace demo_test
