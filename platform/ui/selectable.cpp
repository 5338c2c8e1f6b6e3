/*
 * Turns pointer events and the interactable flag into one of four states and tints the target
 * graphic to match. The pointer handlers record `pressed_` and `hovered_`; state() works the
 * result out afresh on each call, and updateLook() puts the matching colour on the graphic.
 * Setters repeat that step, and so does onLateFrame(), so a change made elsewhere shows without an
 * event.
 */
#include "platform/ui/selectable.hpp"

#include <nlohmann/json.hpp>

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"

namespace platform {

// Ends a press in progress, so switching it back on under a held pointer shows Highlighted, not
// Pressed. `hovered_` stays, since the pointer may still be over it.
void Selectable::setInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
    updateLook();
}

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupState::of(object()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return object().getComponent<Graphic>();
}

// The old graphic is looked up before `target_` changes and goes back to white, or it would keep
// the last tint. Null returns to the graphic on the same object.
void Selectable::setTargetGraphic(Graphic* graphic) {
    if (Graphic* old = targetGraphic(); old && old != graphic) old->setTint(Color::white());
    target_ = Ref<Graphic>(graphic);
    updateLook();
}

void Selectable::setColors(const ColorTint& colors) {
    colors_ = colors;
    updateLook();
}

void Selectable::setTransition(SelectableTransition transition) {
    transition_ = transition;
    // updateLook() does nothing for None, so the tint left by the last state has to be cleared
    // here.
    if (transition_ == SelectableTransition::None) {
        if (Graphic* g = targetGraphic()) g->setTint(Color::white());
    }
    updateLook();
}

// The order of the tests decides: Disabled wins over the pointer flags. A press dragged off the
// widget shows Normal, and Pressed again if the pointer comes back before it is released.
SelectionState Selectable::state() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::updateLook() {
    if (transition_ != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    switch (state()) {
    case SelectionState::Normal: g->setTint(colors_.normal); break;
    case SelectionState::Highlighted: g->setTint(colors_.highlighted); break;
    case SelectionState::Pressed: g->setTint(colors_.pressed); break;
    case SelectionState::Disabled: g->setTint(colors_.disabled); break;
    }
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    pressed_ = true;
    updateLook();
}

// Unlike onPointerDown(), this does not ask isInteractable(), so a press also ends on a widget
// disabled in the meantime.
void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    updateLook();
}

void Selectable::onPointerEnter(const PointerEvent&) {
    hovered_ = true;
    updateLook();
}

void Selectable::onPointerLeave(const PointerEvent&) {
    hovered_ = false;
    updateLook();
}

void Selectable::onShow() {
    updateLook();
}

void Selectable::onHide() {
    pressed_ = hovered_ = false;
    updateLook();
}

void Selectable::onLateFrame() {
    updateLook();
}

void Selectable::settings(SettingsVisitor& s) {
    s("interactable", interactable_);
    s("target", target_);
    enumSetting(s, "transition", transition_,
                {{SelectableTransition::None, "none"}, {SelectableTransition::ColorTint, "colorTint"}});
    s("normalColor", colors_.normal);
    s("highlightedColor", colors_.highlighted);
    s("pressedColor", colors_.pressed);
    s("disabledColor", colors_.disabled);
}

void Selectable::describe(nlohmann::json& node) const {
    // Whether it takes input now (canvas groups and activity included), over the setting of the same name.
    node["interactable"] = isInteractable();
}

} // namespace platform
