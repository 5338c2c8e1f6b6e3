// What the game adds to the engine assembly: the program and the whole-game tests build the same application.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/app/engine_assembly.hpp"

namespace zintar {

// The engine parts of the game: its and the SDK's components, and the SDK's start-up hooks (which bind the SDK's
// statics to the application's world and reset them when it goes, read the deployment settings from
// `deploymentFile` or the shipped resource, and start the SDK before the first scene); callers may add a store, a
// host or systems of their own.
platform::EngineParts gameParts(std::optional<std::filesystem::path> deploymentFile = std::nullopt);

} // namespace zintar
