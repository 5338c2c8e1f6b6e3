// The whole engine headless with the SDK framework's parts, on a temporary asset folder whose game folder is "Game",
// for the SDK parts that need templates, copies and tweens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "support/headless_app.hpp"

namespace sdk_test {

inline constexpr const char* kToastTemplate = R"({
  "name": "toastNode",
  "components": [
    {"type": "RectLayout", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [360, 72]},
    {"type": "PomeruSDK_ShowToastBase", "time": 0.25, "stayTime": 1.25}
  ],
  "children": [{"name": "Text", "components": [{"type": "RectLayout"}, {"type": "Text"}]}]
})";
inline constexpr const char* kGoldTemplate = R"({
  "name": "gold",
  "components": [{"type": "RectLayout", "sizeDelta": [36, 36]}, {"type": "Image"}]
})";

// Component types that templates name, such as PomeruSDK_ShowToastBase above, are registered
// through these parts, together with the SDK's startup hook.
inline platform::EngineParts sdkParts() {
    platform::EngineParts parts;
    parts.registerComponents = pomeru::registerSdkFrameworkComponents;
    parts.startupHooks.emplace_back(pomeru::sdkStartupHook);
    return parts;
}

class SdkAppTest : public ::testing::Test {
protected:
    // Pass false to start without the toast and gold templates, for tests of what happens when
    // they are missing.
    explicit SdkAppTest(bool withTemplates = true) {
        if (withTemplates) {
            host_.assets.write("Game/prefab/other/toastNode.json", kToastTemplate);
            host_.assets.write("Game/prefab/other/gold.json", kGoldTemplate);
        }
        // GameName is static and outlives a test, so it is set anew for each one. The log is
        // cleared for the same reason, and also drops what the app's start wrote.
        pomeru::PomeruSDK_GlobalValue::GameName = "Game";
        platform::log::clearRecent();
    }

    platform::World& world() { return host_.app->world(); }
    void frames(int n) { host_.frames(n); }
    // Frames until `s` more seconds of game time have passed.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Looks at the last 64 lines only, so check before a noisy step can push the line out.
    static bool logged(platform::log::Level level, std::string_view part) {
        for (const auto& line : platform::log::recent(64)) {
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Built before the constructor's body runs, so derived fixtures can use world() and write
    // assets in their constructors. The scene name "Test" is what tests compare the current scene
    // with.
    testing_support::HeadlessApp host_{R"({"name": "Test", "children": []})", sdkParts()};
};

} // namespace sdk_test
