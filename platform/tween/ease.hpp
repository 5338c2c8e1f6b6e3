// Easing curves: map linear progress in [0, 1] to eased progress, with exact ends.
#pragma once

#include <cstdint>

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every ease, in declaration order (for tools and exhaustive checks).
inline constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,
    Ease::InOutQuint,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// Eased progress for linear progress `t` (clamped to [0, 1]). Returns exactly 0 at t <= 0 and 1 at t >= 1;
// back and elastic leave [0, 1] in between.
float evaluateEase(Ease ease, float t);

} // namespace platform
