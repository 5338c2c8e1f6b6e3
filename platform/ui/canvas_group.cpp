/*
 * Combines the canvas groups on an object and its ancestors into one alpha, interactable and
 * raycast state. of() applies below() from the root down to the object, so a group can switch off
 * what it inherits but not switch it back on, unless it ignores its parent groups.
 */
#include "platform/ui/canvas_group.hpp"

#include <vector>

#include "platform/scene/scene_object.hpp"

namespace platform {

void CanvasGroup::settings(SettingsVisitor& s) {
    s("alpha", alpha_);
    alpha_ = clamp01(alpha_);
    s("interactable", interactable_);
    s("blocksRaycasts", blocksRaycasts_);
    s("ignoreParentGroups", ignoreParentGroups_);
}

GroupState GroupState::below(const SceneObject& object) const {
    GroupState s = *this;
    for (const auto& c : object.components()) {
        auto* group = componentCast<const CanvasGroup>(c.get());
        // A skipped group has no effect at all, so its ignoreParentGroups does not reset the state
        // either.
        if (!group || !group->enabled() || group->isDestroying()) continue;
        // Drops everything gathered so far, including groups earlier on this same object, before
        // this group's own values apply.
        if (group->ignoreParentGroups()) s = GroupState{};
        // Alphas multiply down the chain: 0.5 inside 0.5 gives 0.25.
        s.alpha *= group->alpha();
        s.interactable = s.interactable && group->interactable();
        s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts();
    }
    return s;
}

GroupState GroupState::of(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    GroupState s;
    // Root first, so that a reset discards only what lies above it and groups further down still
    // apply.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s.below(**it);
    return s;
}

} // namespace platform
