// What the game adds to the engine assembly: the program and the whole-game tests build the same application.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/app/engine_assembly.hpp"

namespace platform {
class Application;
}

namespace zintar {

// The engine parts of the game: its, its screens' and the SDK's components, and the start-up hooks: the SDK's statics
// bound to the application's world (reset when it goes), the SDK's deployment settings from `deploymentFile` or the
// shipped resource, and the game's start-up of the SDK. Callers may add a store, a host or systems of their own.
platform::EngineParts gameParts(std::optional<std::filesystem::path> deploymentFile = std::nullopt);

// What the loading screen will do before the first scene, until it exists: its own audio set-up (clear, then the
// game's sound table), then the SDK's start-up with the game name "Zintar" and the same table (which loads the SDK
// balance, reads the host's switches and makes the receiver object); and the wallet's driver commands.
void gameStartupHook(platform::Application& app);

} // namespace zintar
