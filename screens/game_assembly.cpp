/*
 * Assembles what the game adds to the engine: a callback that registers the component types, and
 * three start-up hooks added in the order SDK statics, SDK services, game. The game's hook either
 * runs the start-up itself or leaves it to the loading scene, and a file-level flag keeps the two
 * routes from starting the SDK twice.
 */
#include "screens/game_assembly.hpp"

#include <memory>

#include "board/Zintar_SoundTable.hpp"
#include "board/board_components.hpp"
#include "platform/app/application.hpp"
#include "screens/Zintar_Loading.hpp"
#include "screens/screens_components.hpp"
#include "screens/wallet_commands.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/sdk_services_startup.hpp"

namespace zintar {

namespace {

bool gameStarted = false;

void forgetGameStart() {
    gameStarted = false;
}

} // namespace

void RunGameStartup() {
    if (gameStarted) return;
    // Set before the work begins, so a call that comes back here during start-up returns at once.
    gameStarted = true;
    // Clearing the flag together with the SDK's statics lets a later application in the same
    // process run the start-up again.
    pomeru::registerStaticReset(&forgetGameStart);
    InitGameAudio();
    pomeru::PomeruSDK_CommonInit::Init("Zintar", GameSoundTable(), true);
}

void gameStartupHook(platform::Application& app) {
    // The scene option wins over the project's first scene; an empty option counts as not given.
    const std::string& scene = app.options().scene.empty() ? app.project().firstScene : app.options().scene;
    // The loading scene starts audio and the SDK itself; any other first scene finds them started.
    if (scene != Zintar_Loading::kSceneName) RunGameStartup();
    app.addSystem(std::make_unique<WalletCommands>());
}

platform::EngineParts gameParts(std::optional<std::filesystem::path> deploymentFile) {
    platform::EngineParts parts;
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        pomeru::registerSdkFrameworkComponents(registry);
        pomeru::registerSdkServicesComponents(registry);
        registerBoardComponents(registry);
        registerScreensComponents(registry);
    };
    parts.startupHooks.emplace_back(pomeru::sdkStartupHook);
    parts.startupHooks.emplace_back(pomeru::sdkServicesStartupHook(std::move(deploymentFile)));
    parts.startupHooks.emplace_back(gameStartupHook);
    return parts;
}

} // namespace zintar
