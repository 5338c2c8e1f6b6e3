/*
 * Checks evaluateEase in two ways: a table of single points on chosen curves, each within a small
 * tolerance, and rules for whole groups of curves, such as exact ends and a midpoint of one half.
 * Progress outside 0 to 1 and NaN are covered as well.
 */
#include <gtest/gtest.h>

#include "platform/tween/ease.hpp"

#include <cmath>

using namespace platform;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheCurve) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " t " << c.t;
}

// The expected values follow from the formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875 and InExpo
// is 2^-5 = 0.03125. An in curve mirrors its out curve, so InBounce at 0.5 is 1 - 0.765625, and
// InOutBounce at 0.25 is half of that.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
                      EaseCase{Ease::OutSine, 0.5f, std::sqrt(0.5f)}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
                      // Back undershoots going in and overshoots coming out.
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::OutElastic, 0.1f, 1.25f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{Ease::InBounce, 0.5f, 0.234375f}, EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
                      // Out of range progress is clamped.
                      EaseCase{Ease::OutBack, -1.0f, 0.0f}, EaseCase{Ease::InElastic, 2.0f, 1.0f}));

TEST(Ease, EndsAreExactAndInOutCurvesPassTheMiddle) {
    for (Ease ease : kAllEases) {
        // Compared without a tolerance, since curves built from powers or sines could otherwise
        // end a rounding error away from 0 or 1.
        EXPECT_EQ(evaluateEase(ease, 0.0f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(evaluateEase(ease, 1.0f), 1.0f) << static_cast<int>(ease);
    }
    for (Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine,
                      Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce})
        EXPECT_NEAR(evaluateEase(ease, 0.5f), 0.5f, 1e-5f) << static_cast<int>(ease);
    // NaN compares false with everything, so an ordinary range check can let it through; the
    // expected result is the start of the curve.
    EXPECT_EQ(evaluateEase(Ease::InOutElastic, std::nanf("")), 0.0f);
}

} // namespace
