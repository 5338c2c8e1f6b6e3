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

// The game's start-up, once per run: the audio set-up (clear, then the game's sound table), then the SDK's start-up
// with the game name "Zintar" and the same table (which loads the SDK balance, reads the host's switches and makes the
// receiver object). The loading scene runs it; a program started in another scene runs it before that scene.
void RunGameStartup();

// Before the first scene: the game's start-up unless the first scene is the loading scene (which runs it), and the
// wallet's driver commands.
void gameStartupHook(platform::Application& app);

} // namespace zintar
