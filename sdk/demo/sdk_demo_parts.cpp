/*
 * Puts together the engine parts of the demo program: a callback that registers the component
 * types of the framework, the services and the demo, and the start-up hooks of the framework and
 * the services.
 */
#include "sdk/demo/sdk_demo_parts.hpp"

#include <utility>

#include "platform/scene/component_registry.hpp"
#include "sdk/demo/PomeruSDK_DemoAdverts.hpp"
#include "sdk/demo/PomeruSDK_DemoCheckIn.hpp"
#include "sdk/demo/PomeruSDK_DemoCompliance.hpp"
#include "sdk/demo/PomeruSDK_DemoMain.hpp"
#include "sdk/demo/PomeruSDK_DemoPanels.hpp"
#include "sdk/demo/PomeruSDK_DemoSettings.hpp"
#include "sdk/demo/PomeruSDK_DemoStorage.hpp"
#include "sdk/demo/PomeruSDK_DemoTools.hpp"
#include "sdk/demo/PomeruSDK_DemoTracking.hpp"
#include "sdk/demo/PomeruSDK_DemoTurntable.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/sdk_services_startup.hpp"

namespace pomeru {

// Adds the demo's own types only; the framework's and services' types come from the callback in
// sdkDemoParts.
void registerSdkDemoComponents(platform::ComponentRegistry& registry) {
    registry.add<PomeruSDK_DemoMain>();
    registry.add<PomeruSDK_DemoStorage>();
    registry.add<PomeruSDK_DemoCheckIn>();
    registry.add<PomeruSDK_DemoSettings>();
    registry.add<PomeruSDK_DemoTurntable>();
    registry.add<PomeruSDK_DemoTools>();
    registry.add<PomeruSDK_DemoAdverts>();
    registry.add<PomeruSDK_DemoTracking>();
    registry.add<PomeruSDK_DemoCompliance>();
    registry.add<PomeruSDK_DemoPanels>();
}

platform::EngineParts sdkDemoParts(std::optional<std::filesystem::path> deploymentFile) {
    platform::EngineParts parts;
    // Nothing is registered yet: the callback is stored in the parts and needs no captures, so it
    // can outlive this call.
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        registerSdkFrameworkComponents(registry);
        registerSdkServicesComponents(registry);
        registerSdkDemoComponents(registry);
    };
    parts.startupHooks.emplace_back(sdkStartupHook);
    // Stored after the framework's hook. The path is moved into it, so deploymentFile must not be
    // read below; an empty one is passed on as it is.
    parts.startupHooks.emplace_back(sdkServicesStartupHook(std::move(deploymentFile)));
    return parts;
}

} // namespace pomeru
