/*
 * Tweens a button's scale on press and release, with one tween handle shared by both, and turns
 * another object a fixed step each frame.
 */
#include "screens/Zintar_ButtonAction.hpp"

#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"

namespace zintar {

void Zintar_ButtonAction::settings(SettingsVisitor& s) {
    s("scaleNum", scaleNum);
    s("canClick", canClick);
}

void Zintar_ButtonAction::onPointerDown(const PointerEvent&) {
    if (canClick) scaleTo(scaleNum);
}

void Zintar_ButtonAction::onPointerUp(const PointerEvent&) {
    if (canClick) scaleTo(1.0f);
}

void Zintar_ButtonAction::onHide() {
    // A button hidden while held or dipping (its panel closed) comes back at its size.
    if (!dipped_) return;
    tween_.kill();
    dipped_ = false;
    object().transform().setLocalScale(Vec3::one());
}

void Zintar_ButtonAction::scaleTo(float scale) {
    TweenManager* tm = world().service<TweenManager>();
    if (!tm) return;
    // The running tween goes first, or a quick release would leave two tweens setting the same
    // scale.
    tween_.kill();
    dipped_ = true;
    tween_ = tweens::scale(*tm, object(), scale, kDuration);
}

void Zintar_ModelRotate::onFrame() {
    Transform& t = transform();
    // The step is per frame, not per second: 60 frames a second give 180 degrees.
    t.setLocalRotation(t.localRotation() * Quat::euler(0, kStep, 0));
}

} // namespace zintar
