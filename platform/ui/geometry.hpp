// Screen-space geometry of the UI: axis-aligned rects and the 2D affine maps between rect spaces.
#pragma once

#include <array>
#include <optional>

#include "platform/core/math.hpp"

namespace platform {

// An axis-aligned rectangle; y grows upwards, (x, y) is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    static Rect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// p' = [a c; b d] p + t: the map from a rect's local space (origin at its pivot) to another space.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 t{};

    static Affine2 translation(Vec2 offset) { return {1, 0, 0, 1, offset}; }
    static Affine2 scaling(float s) { return {s, 0, 0, s, {}}; }
    // Position, then rotation and scale as seen from the front: a 3D rotation is projected orthographically,
    // so a turn about Y narrows the rect the way a card flip looks.
    static Affine2 fromPose(Vec2 position, Quat rotation, Vec3 scale);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    // How many target units one local unit spans (the square root of the area ratio).
    float uniformScale() const;
    // None for a map that flattens everything (a zero scale or an edge-on turn).
    std::optional<Affine2> inverse() const;

    // (this * o).apply(p) == this->apply(o.apply(p))
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, apply(o.t)};
    }
};

// The part of `a` inside `b`: empty (zero width or height) at the nearer edges when they do not meet.
Rect intersect(const Rect& a, const Rect& b);
// Whether two rects share more than an edge.
bool overlaps(const Rect& a, const Rect& b);

// The corners of `rect` mapped by `map`: bottom-left, top-left, top-right, bottom-right.
std::array<Vec2, 4> mapCorners(const Affine2& map, const Rect& rect);
// The axis-aligned bounds of some points.
Rect boundsOf(const std::array<Vec2, 4>& points);

} // namespace platform
