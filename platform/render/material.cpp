/*
 * Computes how far a wave bends a surface at one x, equally on both sides of the anchor.
 */
#include "platform/render/material.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

float SurfaceWave::offset(float x, float time) const {
    // This also keeps a zero length out of the divisions below.
    if (!active()) return 0.0f;
    const float d = std::fabs(x - anchor);
    const float ramp = std::min(d / length, 1.0f);
    return amplitude * ramp * std::sin(2.0f * kPi * d / length - speed * time);
}

} // namespace platform
