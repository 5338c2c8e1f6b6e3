// The small press dip of the game's buttons, and the steady turn of the skin previews.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/pointer_events.hpp"

namespace zintar {

using namespace platform;

// On a button: pressed, it shrinks to `scaleNum` in 0.1 s; released, it grows back to 1 in 0.1 s. Nothing happens
// while `canClick` is false.
class Zintar_ButtonAction : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    static constexpr std::string_view kTypeName = "Zintar_ButtonAction";
    static constexpr float kDuration = 0.1f;

    float scaleNum = 0.9f;
    bool canClick = true;

    void settings(SettingsVisitor& s) override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onHide() override;

private:
    void scaleTo(float scale);

    TweenHandle tween_;
    bool dipped_ = false;
};

// Turns its object by 3 degrees about its own up axis every frame.
class Zintar_ModelRotate : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ModelRotate";
    static constexpr float kStep = 3.0f;

    void onFrame() override;
};

} // namespace zintar
