/*
 * Picks one of two ways to remove a finished effect: destroying it when the stop is reported, or,
 * for the merge effect, a countdown run in onFrame.
 */
#include "screens/Zintar_EffectCallBack.hpp"

#include "platform/anim/particle_effect.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_EffectCallBack::onStart() {
    auto* effect = object().getComponent<ParticleEffect>();
    if (object().name() == kMergeEffect) {
        // The stop reports nothing: the countdown removes it.
        if (effect) effect->setOnStopped([] {});
        // A 1 s emission with 0.5 s particles waits 1.5 s; without an effect the wait is 0.
        life_ = effect ? effect->config().duration + effect->config().lifetime : 0.0f;
        return;
    }
    if (!effect) return;
    Ref<SceneObject> self(&object());
    effect->setOnStopped([self] {
        if (self) self->destroy();
    });
}

void Zintar_EffectCallBack::onFrame() {
    if (!life_) return;
    *life_ -= world().clock().deltaTime();
    if (*life_ > 0) return;
    life_.reset();
    SceneObject* parent = object().parent();
    (parent && !parent->templateSource().empty() ? *parent : object()).destroy();
}

} // namespace zintar
