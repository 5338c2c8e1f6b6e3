/*
 * Switches toggles and keeps those of a group exclusive. set() decides whether a change is
 * allowed; apply() carries it out and has the group turn the others off. `group_` is the group
 * chosen, `joined_` the one whose list the toggle has entered: onShow() joins and onHide() leaves,
 * so a hidden toggle keeps its choice without taking part.
 */
#include "platform/ui/toggle.hpp"

#include <algorithm>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/graphic.hpp"

namespace platform {

// Returns a new list, so a handler that makes a toggle join or leave does not disturb a loop over
// it.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_) {
        if (Toggle* toggle = t.get()) out.push_back(toggle);
    }
    return out;
}

Toggle* ToggleGroup::firstOn() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::setAllOff() {
    for (Toggle* t : toggles()) {
        // Calls apply() directly, since set() would refuse to turn off the last one.
        if (t->isOn()) t->apply(false, true);
    }
}

// The newcomer is added last, so firstOn() sees the toggles already there. Joining twice has no
// further effect.
void ToggleGroup::join(Toggle& toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) != toggles_.end()) return;
    // A toggle that joins while another is on gives way, silently.
    if (toggle.isOn() && firstOn()) toggle.apply(false, false);
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::leave(Toggle& toggle) {
    std::erase_if(toggles_, [&toggle](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::turnedOn(Toggle& toggle, bool notify) {
    for (Toggle* t : toggles()) {
        if (t != &toggle && t->isOn()) t->apply(false, notify);
    }
}

void ToggleGroup::settings(SettingsVisitor& s) {
    s("allowSwitchOff", allowSwitchOff_);
}

// Turning off is refused when the group needs one on and no other member is. A toggle that has not
// joined a group is free to go off.
void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    if (ToggleGroup* g = joined_.get(); !on && g && !g->allowSwitchOff()) {
        auto members = g->toggles();
        bool otherOn =
            std::any_of(members.begin(), members.end(), [this](Toggle* t) { return t != this && t->isOn(); });
        if (!otherOn) return;
    }
    apply(on, notify);
}

// The others go off before this one's handlers run: with A on, clicking B tells A false first,
// then B true.
void Toggle::apply(bool on, bool notify) {
    isOn_ = on;
    showCheckmark();
    if (ToggleGroup* g = joined_.get(); on && g) g->turnedOn(*this, notify);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::showCheckmark() {
    if (Graphic* g = checkmark_.get()) g->setEnabled(isOn_);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = joined_.get()) old->leave(*this);
    joined_.reset();
    group_ = Ref<ToggleGroup>(group);
    // An inactive toggle just remembers the group; onShow() joins it later.
    if (group && isActiveAndEnabled()) {
        group->join(*this);
        joined_ = Ref<ToggleGroup>(group);
    }
}

void Toggle::setCheckmark(Graphic* graphic) {
    checkmark_ = Ref<Graphic>(graphic);
    showCheckmark();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::onShow() {
    Selectable::onShow();
    if (ToggleGroup* g = group_.get()) {
        g->join(*this);
        joined_ = Ref<ToggleGroup>(g);
    }
    showCheckmark();
}

// `isOn_` survives hiding. If another member has gone on by the time this one is shown again,
// join() turns it off silently.
void Toggle::onHide() {
    Selectable::onHide();
    if (ToggleGroup* g = joined_.get()) g->leave(*this);
    joined_.reset();
}

// Sets `isOn_` without apply(), so no handlers fire here; onShow() settles the group and the
// checkmark.
void Toggle::settings(SettingsVisitor& s) {
    Selectable::settings(s);
    s("isOn", isOn_);
    s("group", group_);
    s("checkmark", checkmark_);
}

} // namespace platform
