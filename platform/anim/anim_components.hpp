// Registers the animation components under their scene-file type names.
#pragma once

#include "platform/scene/component_registry.hpp"

namespace platform {

// Animator, SkeletonPlayer, ParticleEffect and LineRenderer.
void addAnimComponents(ComponentRegistry& registry);

} // namespace platform
