// The engine's seedable random source (each world has one).
#pragma once

#include <cstdint>
#include <random>

#include "platform/core/math.hpp"

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) : engine_(seed) {}

    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // Integer in [min, max): the maximum is excluded; min when the range is empty.
    int range(int min, int max);
    // Float in [min, max]: both ends included.
    float range(float min, float max);
    // Float in [0, 1], both ends included.
    float value();
    // A point inside the unit circle.
    Vec2 insideUnitCircle();

private:
    std::mt19937_64 engine_;
};

} // namespace platform
