// The SDK demo scene's program parts: the SDK's framework and services with the demo's components, no game.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/app/engine_assembly.hpp"

namespace platform {
class ComponentRegistry;
}

namespace pomeru {

inline constexpr std::string_view kDemoSceneName = "PomeruSDK_Demo";

void registerSdkDemoComponents(platform::ComponentRegistry& registry);

// The engine parts of a program that runs the demo scene: the SDK framework's and services' components and start-up
// hooks (with the deployment settings file, else the shipped one), and the demo's components.
platform::EngineParts sdkDemoParts(std::optional<std::filesystem::path> deploymentFile = std::nullopt);

} // namespace pomeru
