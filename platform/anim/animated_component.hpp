// Base of the components that the animation system advances by game time while they are shown.
#pragma once

#include <cstddef>

#include "platform/scene/component.hpp"

namespace platform {

class AnimationSystem;

class AnimatedComponent : public Component {
public:
    ~AnimatedComponent() override { leaveAnimation(); }

    // One step of `dt` seconds of game time; the system calls it for shown, enabled components.
    virtual void advance(float dt) = 0;

protected:
    // Joins the world's animation system (from onShow); warns once when the world has none.
    void joinAnimation();
    // Leaves it (from onHide and onDestroy); harmless when not joined.
    void leaveAnimation();

private:
    friend class AnimationSystem;

    AnimationSystem* system_ = nullptr;
    std::size_t slot_ = 0;
    bool warnedNoSystem_ = false;
};

} // namespace platform
