// Angle conversion in single precision and a 2-vector sum.
#pragma once

#include "platform/core/math.hpp"

namespace pomeru {

struct PomeruSDK_MathTool {
    static float AngleToRadians(float angle) { return angle * 0.017453292f; }
    static float RadiansToAngle(float radians) { return radians * 57.295776f; }
    static platform::Vec2 VecAdd(platform::Vec2 a, platform::Vec2 b) { return {a.x + b.x, a.y + b.y}; }
};

} // namespace pomeru
