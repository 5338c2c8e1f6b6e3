// What the game adds to the engine assembly: the program and the whole-game tests build the same application.
#pragma once

#include "platform/app/engine_assembly.hpp"

namespace platform {
class Application;
}

namespace zintar {

// The engine parts of the game: its, its screens' and the SDK framework's components, the SDK's start-up hook (which
// binds the SDK's statics to the application's world and resets them when it goes) and the game's start-up of the
// SDK; callers may add a store, a host or systems of their own.
platform::EngineParts gameParts();

// The SDK start-up the game runs before its first scene (the game name "Zintar", the coin style, the game's sound
// table handed to the audio manager, the SDK balance), and the wallet's driver commands.
void gameStartupHook(platform::Application& app);

} // namespace zintar
