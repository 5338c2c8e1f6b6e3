// Registers the play loop's components under the type names that scene and template files use.
#pragma once

#include "platform/scene/component_registry.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

void registerBoardComponents(ComponentRegistry& registry);

} // namespace zintar
