/*
 * Pins down the conventions of the vector, quaternion and colour types: what happens at zero
 * length, which way rotations turn and in what order, and how colours clamp and round. Rotations
 * are checked by turning a vector or by the angle between two quaternions, not by comparing their
 * components.
 */
#include <gtest/gtest.h>

#include "platform/core/math.hpp"

using namespace platform;

namespace {

// Dividing by a zero length would give NaN, which would spread through later sums; the zero vector
// has to come back unchanged instead.
TEST(Math, NormaliseGuardsZeroLength) {
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    EXPECT_EQ(Vec2::zero().normalized(), Vec2::zero());
    EXPECT_NEAR(Vec3(3, 4, 0).normalized().magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Vec3::angle(Vec3::zero(), Vec3::up()), 0.0f);
}

TEST(Math, LerpClampsAndDistanceMeasures) {
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {10, 0, 0}, 2.0f), Vec3(10, 0, 0));
    EXPECT_EQ(Vec3::lerpUnclamped({0, 0, 0}, {10, 0, 0}, 2.0f), Vec3(20, 0, 0));
    EXPECT_FLOAT_EQ(Vec3::distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

// The first three cases fix the sign of each axis on its own. The last fixes the order: with yaw
// first, +X would go to -Z, and roll would leave it there.
TEST(Math, RotationsApplyRollThenPitchThenYaw) {
    struct Case {
        Vec3 euler, vector, expected;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // Roll first, then yaw: +X rolls to +Y, which yaw leaves alone.
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        Vec3 r = Quat::euler(c.euler) * c.vector;
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-5f);
    }
}

TEST(Math, EulerRoundTripsThroughQuaternions) {
    // Different angles can describe the same rotation, so the quaternions are compared, not the
    // triples. The pitches 80 and 271 lie near straight down and straight up, where reading angles
    // back is hardest.
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{80, 200, 300}, Vec3{0, 359, 1}, Vec3{271, 0, 0}}) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        EXPECT_LT(Quat::angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
        Vec3 read = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

TEST(Math, LookRotationFacesTheTarget) {
    Vec3 f = Quat::lookRotation({1, 0, 1}) * Vec3::forward();
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5f);
    // Looking along the up axis leaves no sideways direction to derive from the two, so this needs
    // a case of its own.
    Vec3 straightUp = Quat::lookRotation({0, 1, 0}) * Vec3::forward();
    EXPECT_NEAR(straightUp.y, 1.0f, 1e-5f) << "parallel to up still gives a rotation";
}

TEST(Math, ColoursConvertBetweenBytesAndFloats) {
    Color32 c{255, 128, 0, 64};
    Color f(c);
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_NEAR(f.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(Color32(f), c);
    // Channels are clamped first, then rounded: 2 becomes 255, -1 becomes 0, and 0.5 × 255 = 127.5
    // goes up to 128.
    EXPECT_EQ(Color32(Color(2.0f, -1.0f, 0.5f, 1.0f)), Color32(255, 0, 128, 255)) << "out of range clamps";
}

} // namespace
