// The drag rotator: horizontal drags turn an object (the board) about the vertical axis, smoothly.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/pointer_events.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On a UI object that takes the drags (the play scene's shoot control). Each drag moves the target angle by the
// frame's "Mouse X" axis x xSpeed (leftwards turns the object anticlockwise seen from above); each physics step the
// angle moves a fixed share of the way there (delta time x 5), at most kMaxStepDegrees, and the object is turned to
// it, so that the bodies below it turn with it step by step. Bodies farther than `holdRadius` from the axis (blocks
// still in the shoot lane) keep their place: they are not on the turning floor.
class Zintar_Rotate : public Component, public DragHandler {
public:
    static constexpr std::string_view kTypeName = "Zintar_Rotate";
    // Rate of the approach to the target angle, per second.
    static constexpr float kFollowRate = 5.0f;
    // The most the object turns in one physics step: a block at the rim moves at most about a quarter of its size.
    static constexpr float kMaxStepDegrees = 2.0f;

    // The object turned.
    Ref<SceneObject> rotateObj;
    float xSpeed = 5.0f;
    // Target and current y angle, in degrees.
    float tarX = 0.0f;
    float rotX = 0.0f;
    // 0: every body below the object turns with it.
    float holdRadius = 0.0f;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onStart() override;
    void onPhysicsStep() override;
    void onDrag(const PointerEvent& event) override;

private:
    // The frame whose drag movement has been taken (several drag events in one frame share its axis).
    std::int64_t dragFrame_ = -1;
};

} // namespace zintar
