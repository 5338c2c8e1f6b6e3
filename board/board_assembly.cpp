/*
 * Builds a fresh EngineParts holding one callback, which registers the SDK framework's components
 * and then the board's, plus one start-up hook. Building it registers nothing by itself.
 */
#include "board/board_assembly.hpp"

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
    return parts;
}

} // namespace zintar
