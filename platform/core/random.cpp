/*
 * Draws integers, floats and points from one seeded engine, so each draw shifts the ones after it.
 */
#include "platform/core/random.hpp"

namespace platform {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both bounds: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(engine_));
}

float Random::value() {
    // Dividing by the generator's maximum lets both 0 and 1 come out.
    return static_cast<float>(static_cast<double>(engine_() - std::mt19937_64::min()) /
                              static_cast<double>(std::mt19937_64::max() - std::mt19937_64::min()));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    float v = min + (max - min) * value();
    return v > max ? max : v;
}

Vec2 Random::insideUnitCircle() {
    // Redraws from the square until a point falls in the circle, which spreads points evenly;
    // about 79% pass.
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

} // namespace platform
