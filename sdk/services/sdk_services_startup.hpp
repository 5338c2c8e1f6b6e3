// The SDK services' part of an application: their components, the deployment settings and the driver's "sdk"
// command.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace platform {
class Application;
class ComponentRegistry;
} // namespace platform

namespace pomeru {

void registerSdkServicesComponents(platform::ComponentRegistry& registry);

// For EngineParts::startupHooks, after the framework's hook: reads the deployment settings (`deploymentFile`, else
// the shipped resource) and adds the driver command "sdk video".
std::function<void(platform::Application&)>
sdkServicesStartupHook(std::optional<std::filesystem::path> deploymentFile = std::nullopt);

} // namespace pomeru
