// What the game adds to the engine assembly: the program and the whole-game tests build the same application.
#pragma once

#include "platform/app/engine_assembly.hpp"

namespace zintar {

// The engine parts of the game: its and the SDK framework's components, and the SDK's start-up hook (which binds the
// SDK's statics to the application's world and resets them when it goes); callers may add a store, a host or systems
// of their own.
platform::EngineParts gameParts();

} // namespace zintar
