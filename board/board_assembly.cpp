#include "board/board_assembly.hpp"

#include "board/Zintar_SoundTable.hpp"
#include "board/board_components.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"

namespace zintar {

platform::EngineParts gameParts() {
    platform::EngineParts parts;
    parts.registerComponents = [](platform::ComponentRegistry& registry) {
        pomeru::registerSdkFrameworkComponents(registry);
        registerBoardComponents(registry);
    };
    parts.startupHooks.emplace_back(pomeru::sdkStartupHook);
    // The sound table the loading screen will hand over, until the game starts on it.
    parts.startupHooks.emplace_back([](platform::Application&) { InitGameAudio(); });
    return parts;
}

} // namespace zintar
