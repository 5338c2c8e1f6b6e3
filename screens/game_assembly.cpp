#include "screens/game_assembly.hpp"

#include <memory>

#include "board/Zintar_SoundTable.hpp"
#include "board/board_components.hpp"
#include "platform/app/application.hpp"
#include "screens/screens_components.hpp"
#include "screens/wallet_commands.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"

namespace zintar {

void gameStartupHook(platform::Application& app) {
    pomeru::PomeruSDK_GlobalValue::CoinType = pomeru::PomeruSDK_CoinAniNodeType::Spread;
    pomeru::PomeruSDK_GlobalValue::GameName = "Zintar";
    // The sound table the loading screen will hand over, until the game starts on it.
    InitGameAudio();
    pomeru::PomeruSDK_CoinData::OnInit();
    app.addSystem(std::make_unique<WalletCommands>());
}

platform::EngineParts gameParts() {
    platform::EngineParts parts;
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        pomeru::registerSdkFrameworkComponents(registry);
        registerBoardComponents(registry);
        registerScreensComponents(registry);
    };
    parts.startupHooks.emplace_back(pomeru::sdkStartupHook);
    parts.startupHooks.emplace_back(gameStartupHook);
    return parts;
}

} // namespace zintar
