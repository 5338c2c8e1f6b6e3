// The CanvasGroup component: alpha, interactability and raycast blocking for a whole subtree of UI objects.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"

namespace platform {

// Groups nest: alphas multiply down the tree and either flag turned off anywhere above turns it off below,
// unless a group ignores its parents. A disabled CanvasGroup component has no effect. tweens::fade tweens the alpha.
class CanvasGroup : public Component, public AlphaTarget {
public:
    static constexpr std::string_view kTypeName = "CanvasGroup";

    float alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void setAlpha(float alpha) { alpha_ = clamp01(alpha); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    // Off: raycasts go through the graphics below this group to whatever lies under them.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    float tweenAlpha() const override { return alpha_; }
    void setTweenAlpha(float alpha) override { setAlpha(alpha); }

    void settings(SettingsVisitor& s) override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// The combined effect of the groups at and above an object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The state below `object`'s own groups, given the state above it.
    GroupState below(const SceneObject& object) const;
    // Everything from `object` up to its root.
    static GroupState of(const SceneObject& object);
};

} // namespace platform
