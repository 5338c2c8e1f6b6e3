// Game clock (scaled frame time, game time, unscaled time) and wall clock.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class GameClock {
public:
    // Starts a new frame that lasted `unscaledDelta` seconds of real (or simulated) time.
    void advance(float unscaledDelta);
    void reset() { *this = GameClock{}; }

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    // Negative scales are treated as 0 (time does not run backwards).
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    std::int64_t frameCount() const { return frameCount_; }
    // Length of one physics step in game seconds.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0f ? step : fixedDeltaTime_; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    std::int64_t frameCount_ = 0;
};

// The system's Unix time (the device's wall clock, which can be pinned, reads it).
class WallClock {
public:
    static std::int64_t nowMilliseconds();
    static std::int64_t nowSeconds() { return nowMilliseconds() / 1000; }
};

} // namespace platform
