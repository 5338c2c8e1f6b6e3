/*
 * Builds rotations from Euler angles, an axis or a look direction, blends them, applies them to
 * vectors and reads them back as angles through wrapDegrees. Near-zero vectors and quaternions
 * give a zero vector, the identity or a zero angle instead of a division by almost nothing. It
 * also converts colours between float and byte channels. The functions keep no state.
 */
#include "platform/core/math.hpp"

#include <algorithm>

namespace platform {

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below, while 725 gives 5.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

Vec2 Vec2::normalized() const {
    float m = magnitude();
    return m > kEpsilon ? *this / m : Vec2::zero();
}

Vec3 Vec3::normalized() const {
    float m = magnitude();
    return m > kEpsilon ? *this / m : Vec3::zero();
}

float Vec3::angle(Vec3 a, Vec3 b) {
    float denominator = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denominator < kEpsilon) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float c = std::clamp(dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 delta = target - current;
    float distance = delta.magnitude();
    // Returning the target itself avoids overshoot: with a step of 3, x goes 0, 3, 6, 9, then
    // exactly 10.
    if (distance <= maxDistance || distance < kEpsilon) return target;
    return current + delta / distance * maxDistance;
}

Quat Quat::euler(Vec3 degrees) {
    // Quaternions hold half the angle: a yaw of 90 gives y = w = 0.707, which turns forward into
    // right.
    Vec3 h = degrees * (kDeg2Rad * 0.5f);
    Quat qx{std::sin(h.x), 0, 0, std::cos(h.x)};
    Quat qy{0, std::sin(h.y), 0, std::cos(h.y)};
    Quat qz{0, 0, std::sin(h.z), std::cos(h.z)};
    return qy * qx * qz;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() < kEpsilon) return identity();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < kEpsilon) return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r.sqrMagnitude() < kEpsilon) {
        // forward is parallel to up: pick any perpendicular right axis.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::right(), f).normalized();
    }
    Vec3 u = Vec3::cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component that is well away from zero. The identity has trace 3, so
    // s = 4 and w = 1; a half turn about Y has trace -1 and takes the m11 branch, with s = 4 and y
    // = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < kEpsilon) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sin(theta) nears zero as a divisor, so blend linearly and normalize.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Near 1 the cosine is too coarse to measure with; differences under about 0.16 degrees come
    // out as 0.
    return d > 1.0f - kEpsilon ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = Vec3::cross(q, v) * 2.0f;
    return v + t * w + Vec3::cross(q, t);
}

// Pitch comes from asin and stays within 90 degrees of level, so the same rotation can come back
// as other angles: euler(100, 0, 0) reads as (80, 180, 180).
Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix terms needed for the Z-X-Y decomposition (R = Ry * Rx * Rz).
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Past about 89.2 degrees of pitch, the arguments of both atan2 calls shrink towards zero.
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {wrapDegrees(ex * kRad2Deg), wrapDegrees(ey * kRad2Deg), wrapDegrees(ez * kRad2Deg)};
}

namespace {
std::uint8_t toByte(float v) {
    // 0.5 becomes 127.5 and rounds to 128; clamping first keeps values outside 0 to 1 from
    // wrapping around.
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}
} // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32::Color32(const Color& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

} // namespace platform
