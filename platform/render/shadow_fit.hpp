// Where the light's shadow map looks: an orthographic view along the light fitted around what receives shadows.
#pragma once

#include <limits>
#include <optional>

#include "platform/core/math.hpp"
#include "platform/render/mat4.hpp"

namespace platform {

// An axis-aligned box in world space; empty until a point is added.
struct Bounds {
    Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
             -std::numeric_limits<float>::max()};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(Vec3 p);
    void add(const Bounds& other);
    // The box around the corners of the local box [localMin, localMax] carried through `matrix`.
    static Bounds transformed(Vec3 localMin, Vec3 localMax, const Mat4& matrix);
};

struct ShadowView {
    // World to clip space of the shadow map.
    Mat4 viewProjection;
    // World to the shadow map's texture coordinates (xy) and stored depth (z), all in [0, 1] inside the view.
    Mat4 textureMatrix;
    // World units across the view (x and y) and along the light (z).
    Vec3 extent;
};

// Looks along `direction` (need not be unit length) over all of `receivers`; its depth starts at whichever is nearer
// the light, the receivers or the `casters` (which may stand above them), and ends behind the farthest receiver.
// std::nullopt when there are no receivers or the direction is zero.
std::optional<ShadowView> fitShadowView(Vec3 direction, const Bounds& receivers, const Bounds& casters);

} // namespace platform
