/*
 * Adds the four animation component types to the given registry; the AnimationSystem that advances
 * them is not a component and is created separately.
 */
#include "platform/anim/anim_components.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/anim/skeleton_player.hpp"

namespace platform {

void addAnimComponents(ComponentRegistry& registry) {
    registry.add<Animator>();
    registry.add<SkeletonPlayer>();
    registry.add<ParticleEffect>();
    registry.add<LineRenderer>();
}

} // namespace platform
