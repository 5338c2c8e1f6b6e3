// Vectors, quaternions and colours with the operations games expect (Y up, Euler angles in degrees).
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// The cut-off for "near zero" in math.cpp. It is used on lengths, on products of lengths and on
// how far a cosine is from 1, so changing it moves all those limits.
constexpr float kEpsilon = 1e-6f;

// NaN fails both comparisons and comes back unchanged.
inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// t is held within 0 to 1: lerp(10, 20, 1.5) gives 20.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
// t may leave 0 to 1 and extrapolate: lerpUnclamped(10, 20, 1.5) gives 25.
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

// Plain 2D value, zero by default. Its arithmetic checks nothing, so callers must keep divisors
// non-zero; normalized() does so by testing the length first.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, so results that differ only by rounding are unequal; for
    // computed values, test distance() against a tolerance.
    bool operator==(const Vec2&) const = default;

    // Skips the square root; compare it with a squared limit, as insideUnitCircle does with 1.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector for a (near) zero-length one.
    Vec2 normalized() const;

    static float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
    static Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
};

// Plain 3D value with X right, Y up and Z forward, as the named directions below fix; lookRotation
// builds on those axes.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; any other value, even a negative one, selects z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector for a (near) zero-length one.
    Vec3 normalized() const;

    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. cross(up(), forward()) is right(), which is how
    // lookRotation finds its right axis.
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    // Angle between two directions in degrees (0 when either is zero).
    static float angle(Vec3 a, Vec3 b);
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
    static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
};

inline Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// Unit quaternion. Euler angles apply Z, then X, then Y (roll, pitch, yaw), in degrees.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    // Takes the components as given, without normalizing; inverse() and rotating a vector need
    // unit length.
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    // The axis need not have unit length; a near-zero one gives the identity.
    static Quat angleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+Z) looks along `forward` with `up` as close to up as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Blends along the shorter arc with t held within 0 to 1: halfway between yaw 0 and yaw 90 is
    // yaw 45.
    static Quat slerp(Quat a, Quat b, float t);
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle between two rotations in degrees.
    static float angle(Quat a, Quat b);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    // Negating x, y and z inverts only a unit quaternion; otherwise the result is off by the
    // squared length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;

    // a * b applies b first, then a. Nothing normalizes the product, so long chains drift from
    // unit length until normalized() is called.
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    // q and -q turn things the same way yet compare unequal; angle() treats them as the same.
    bool operator==(const Quat&) const = default;
};

// Color's converting constructor names Color32 before its definition; both conversions are defined
// in math.cpp, where the two types are complete.
struct Color32;

// Colour with float channels in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color32 converts wherever a Color is expected; 255 becomes 1.
    Color(const Color32& c);

    // The operators include alpha and clamp nothing: white plus white gives 2 in each channel.
    // Converting to Color32 clamps.
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    static Color lerp(Color a, Color b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
    static Color lerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Black with alpha 0, unlike a default Color, whose alpha is 1.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Colour with byte channels.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Clamps and rounds each channel to one of 256 steps, which loses precision, but a Color32
    // taken to Color and back is unchanged.
    Color32(const Color& c);
    bool operator==(const Color32&) const = default;
};

} // namespace platform
