// What the game adds to the engine assembly: the program and the whole-game tests build the same application.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/app/engine_assembly.hpp"

namespace zintar {

// The engine parts of the game: its and the SDK's components, and the start-up hooks: the SDK's statics bound to the
// application's world (reset when it goes), the deployment settings from `deploymentFile` or the shipped resource,
// then, as the loading screen will do it, the game's sound table handed to the audio manager and the SDK started
// with it before the first scene. Callers may add a store, a host or systems of their own.
platform::EngineParts gameParts(std::optional<std::filesystem::path> deploymentFile = std::nullopt);

} // namespace zintar
