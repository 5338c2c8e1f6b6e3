/*
 * Fits an orthographic light view around boxes. A box starts out inverted and grows point by
 * point, and a local box enters world space through its eight corners. The fit builds three axes
 * from the light direction, measures the receivers' corners along them, and lets the casters move
 * only the near end. The resulting ranges become two matrices over the same axes, one for clip
 * space and one for texture space.
 */
#include "platform/render/shadow_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

std::array<Vec3, 8> corners(const Bounds& b) {
    return {Vec3{b.min.x, b.min.y, b.min.z}, Vec3{b.max.x, b.min.y, b.min.z}, Vec3{b.min.x, b.max.y, b.min.z},
            Vec3{b.max.x, b.max.y, b.min.z}, Vec3{b.min.x, b.min.y, b.max.z}, Vec3{b.max.x, b.min.y, b.max.z},
            Vec3{b.min.x, b.max.y, b.max.z}, Vec3{b.max.x, b.max.y, b.max.z}};
}

// Rows 0..2 of `m` set to `axis` scaled by `scale`, translated by `offset` (a row of an affine map).
void setRow(Mat4& m, int row, Vec3 axis, float scale, float offset) {
    m.at(row, 0) = axis.x * scale;
    m.at(row, 1) = axis.y * scale;
    m.at(row, 2) = axis.z * scale;
    m.at(row, 3) = offset;
}

} // namespace

void Bounds::add(Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::add(const Bounds& other) {
    // An empty box holds the largest floats as min and the lowest as max, so adding its corners
    // would stretch this box over the whole float range.
    if (other.empty()) return;
    add(other.min);
    add(other.max);
}

Bounds Bounds::transformed(Vec3 localMin, Vec3 localMax, const Mat4& matrix) {
    Bounds local;
    local.add(localMin);
    local.add(localMax);
    Bounds out;
    // All eight corners are needed because a rotation can make any of them the extreme. A box from
    // -0.5 to 0.5 turned 45 degrees about z would get zero width from its min and max corners
    // alone, but spans about -0.707 to 0.707.
    for (Vec3 c : corners(local)) out.add(matrix.transformPoint(c));
    return out;
}

std::optional<ShadowView> fitShadowView(Vec3 direction, const Bounds& receivers, const Bounds& casters) {
    if (receivers.empty() || direction.sqrMagnitude() < kEpsilon) return std::nullopt;
    const Vec3 forward = direction.normalized();
    // A nearly vertical light is almost parallel to up, and their cross product would shrink
    // towards zero and leave no usable right axis.
    const Vec3 hint = std::fabs(forward.y) > 0.99f ? Vec3::forward() : Vec3::up();
    const Vec3 right = Vec3::cross(hint, forward).normalized();
    const Vec3 up = Vec3::cross(forward, right);

    Bounds light; // receivers in light space: x along right, y along up, z along the light
    for (Vec3 c : corners(receivers)) light.add({Vec3::dot(c, right), Vec3::dot(c, up), Vec3::dot(c, forward)});
    float nearest = light.min.z;
    if (!casters.empty()) {
        // Only the near end moves: light rays are parallel, so a caster outside the receivers'
        // sides cannot shade them and need not widen the view.
        for (Vec3 c : corners(casters)) nearest = std::min(nearest, Vec3::dot(c, forward));
    }
    // A margin so that surfaces on the bounds do not sit on the view's edges.
    const float margin = 0.05f * std::max({light.max.x - light.min.x, light.max.y - light.min.y, 1.0f});
    // The floor of 1 in the margin keeps the extents above zero for flat receivers: a single point
    // gets a margin of 0.05 and a width of 0.1, so the divisions below stay finite.
    const Vec2 lo{light.min.x - margin, light.min.y - margin}, hi{light.max.x + margin, light.max.y + margin};
    const float zNear = nearest - margin, zFar = light.max.z + margin;

    ShadowView view;
    view.extent = {hi.x - lo.x, hi.y - lo.y, zFar - zNear};
    Mat4 clip;
    // Maps lo to -1 and hi to 1. With lo -2 and hi 6 the extent is 8, the scale 0.25 and the
    // offset -0.5.
    setRow(clip, 0, right, 2.0f / view.extent.x, -(hi.x + lo.x) / view.extent.x);
    setRow(clip, 1, up, 2.0f / view.extent.y, -(hi.y + lo.y) / view.extent.y);
    setRow(clip, 2, forward, 2.0f / view.extent.z, -(zFar + zNear) / view.extent.z);
    view.viewProjection = clip;
    Mat4 texture;
    // The same ranges mapped to 0 and 1: for lo -2 and hi 6 the scale is 0.125 and the offset
    // 0.25.
    setRow(texture, 0, right, 1.0f / view.extent.x, -lo.x / view.extent.x);
    setRow(texture, 1, up, 1.0f / view.extent.y, -lo.y / view.extent.y);
    setRow(texture, 2, forward, 1.0f / view.extent.z, -zNear / view.extent.z);
    view.textureMatrix = texture;
    return view;
}

} // namespace platform
