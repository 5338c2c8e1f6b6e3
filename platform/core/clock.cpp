/*
 * Steps game time once per frame and reads Unix time; at a scale of 0.5, a 0.04 second frame adds
 * 0.02 to game time and 0.04 to unscaled time.
 */
#include "platform/core/clock.hpp"

#include <chrono>

namespace platform {

void GameClock::advance(float unscaledDelta) {
    // A negative frame counts as empty, so neither total runs backwards, yet the frame is still
    // counted.
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

std::int64_t WallClock::nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace platform
