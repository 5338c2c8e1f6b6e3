// Column-major 4x4 matrices for transforms and projections (OpenGL clip-space conventions).
#pragma once

#include <array>

#include "platform/core/math.hpp"

namespace platform {

struct Mat4 {
    // m[column * 4 + row].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotation(Quat q);
    // Translation * rotation * scale: the local-to-parent matrix of a transform.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    // Vertical field of view in degrees; maps view-space -z in [near, far] to clip depth [-1, 1].
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;

    // General inverse; a singular matrix gives the identity.
    Mat4 inverse() const;
    Mat4 transposed() const;

    // Applies the full matrix to (p, 1) and divides by w (w == 0 leaves the point undivided).
    Vec3 transformPoint(Vec3 p) const;
    // Applies the matrix to (p, 1) and returns w as well, without dividing.
    Vec3 transformPoint(Vec3 p, float& w) const;
    // Applies the upper 3x3 part only.
    Vec3 transformDirection(Vec3 d) const;
    Vec3 translationPart() const { return {m[12], m[13], m[14]}; }
};

} // namespace platform
