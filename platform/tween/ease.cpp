/*
 * Maps linear progress to eased progress. evaluateEase first settles input at or beyond the ends,
 * then picks a formula, so the curves see only t strictly between 0 and 1. Power and bounce curves
 * share helpers, the other curves are written inline, and the two-part curves switch formula at
 * 0.5.
 */
#include "platform/tween/ease.hpp"

#include "platform/core/math.hpp"

#include <cmath>

namespace platform {
namespace {

// Sets the overshoot: InBack dips to about -0.1 near t = 0.42, and OutBack mirrors it, peaking
// near 1.1.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float inPower(float t, int n) {
    return power(t, n);
}
float outPower(float t, int n) {
    return 1.0f - power(1.0f - t, n);
}
float inOutPower(float t, int n) {
    // Both halves meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1
    // - 0.25 / 2 = 0.875.
    return t < 0.5f ? power(2.0f, n - 1) * power(t, n) : 1.0f - power(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas joined at height 1. This relies on n being d squared: at t = 1 / d the first
// reaches 1, and the second starts at 0.25 + 0.75 = 1. Change one constant and the joins jump.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float evaluateEase(Ease ease, float t) {
    // Also catches NaN, which fails both comparisons and would otherwise propagate into values.
    if (!(t > 0.0f)) return 0.0f;
    // Gives an exact end value; OutExpo's formula would stop at 1 - 2^-10, about 0.999.
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return inPower(t, 2);
    case Ease::OutQuad: return outPower(t, 2);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return inPower(t, 3);
    case Ease::OutCubic: return outPower(t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return inPower(t, 4);
    case Ease::OutQuart: return outPower(t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InQuint: return inPower(t, 5);
    case Ease::OutQuint: return outPower(t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    // The range check above keeps the square root's argument from going negative.
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        const float u = 2.0f * t;
        return t < 0.5f ? u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f
                        : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic: return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
    case Ease::OutElastic: return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
    // At t = 0.5 the sine is -1, so both branches give 0.5.
    case Ease::InOutElastic: {
        const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
        return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f : std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
        // Each half runs the bounce at double speed and half height, the first one reversed.
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached when ease matches no case; progress then stays linear.
    return t;
}

} // namespace platform
