/*
 * Builds and inverts the 2D maps between rect spaces, and intersects, tests and bounds the rects
 * that result.
 */
#include "platform/ui/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Affine2 Affine2::fromPose(Vec2 position, Quat rotation, Vec3 scale) {
    // Most widgets are not turned: skip the rotation (identity up to its sign).
    if (rotation.x == 0 && rotation.y == 0 && rotation.z == 0) return {scale.x, 0, 0, scale.y, position};
    // Dropping z from the turned axes is the projection: a 60 degree turn about Y leaves x at cos
    // 60 = 0.5, so the rect shows at half width.
    Vec3 xAxis = rotation * Vec3{scale.x, 0, 0};
    Vec3 yAxis = rotation * Vec3{0, scale.y, 0};
    return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, position};
}

float Affine2::uniformScale() const {
    // The absolute value keeps a mirrored map's scale positive; scales of 2 and 8 give 4.
    return std::sqrt(std::fabs(determinant()));
}

std::optional<Affine2> Affine2::inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, {}};
    // Undoing p' = Mp + t gives p = M⁻¹p' - M⁻¹t, so the offset needs the inverted linear part
    // first.
    r.t = -r.applyLinear(t);
    return r;
}

Rect intersect(const Rect& a, const Rect& b) {
    const Vec2 lo{std::max(a.x, b.x), std::max(a.y, b.y)};
    // Keeps hi from falling below lo: spans 0 to 2 and 5 to 7 give lo 5 and hi 5, a zero width
    // instead of a negative one.
    const Vec2 hi{std::max(lo.x, std::min(a.xMax(), b.xMax())), std::max(lo.y, std::min(a.yMax(), b.yMax()))};
    return Rect::fromMinMax(lo, hi);
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::array<Vec2, 4> mapCorners(const Affine2& map, const Rect& rect) {
    return {map.apply({rect.x, rect.y}), map.apply({rect.x, rect.yMax()}), map.apply({rect.xMax(), rect.yMax()}),
            map.apply({rect.xMax(), rect.y})};
}

Rect boundsOf(const std::array<Vec2, 4>& points) {
    Vec2 lo = points[0], hi = points[0];
    for (const Vec2& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

} // namespace platform
