#include "board/board_assembly.hpp"

#include "board/Zintar_SoundTable.hpp"
#include "board/board_components.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/sdk_services_startup.hpp"

namespace zintar {
namespace {

// Until the loading scene exists, the program does what it will do before the first scene: its own audio set-up
// (clear, then the table), then the SDK's start-up with the same table.
void startAudioAndSdk(platform::Application&) {
    InitGameAudio();
    pomeru::PomeruSDK_CommonInit::Init("Zintar", GameSoundTable(), true);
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
    parts.startupHooks.emplace_back(startAudioAndSdk);
    return parts;
}

} // namespace zintar
