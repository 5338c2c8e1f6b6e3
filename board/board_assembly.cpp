#include "board/board_assembly.hpp"

#include "board/board_components.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/sdk_services_startup.hpp"

namespace zintar {
namespace {

// The game's sound table, as the loading scene registers it; empty until the audio manager's table exists.
pomeru::PomeruSDK_SoundTable soundTable() {
    return {};
}

// Until the loading scene exists, the program starts the SDK itself before the first scene loads.
void startSdk(platform::Application&) {
    pomeru::PomeruSDK_CommonInit::Init("Zintar", soundTable(), true);
}

} // namespace

platform::EngineParts gameParts(std::optional<std::filesystem::path> deploymentFile) {
    platform::EngineParts parts;
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        pomeru::registerSdkFrameworkComponents(registry);
        pomeru::registerSdkServicesComponents(registry);
        registerBoardComponents(registry);
    };
    parts.startupHooks.emplace_back(pomeru::sdkStartupHook);
    parts.startupHooks.emplace_back(pomeru::sdkServicesStartupHook(std::move(deploymentFile)));
    parts.startupHooks.emplace_back(startSdk);
    return parts;
}

} // namespace zintar
