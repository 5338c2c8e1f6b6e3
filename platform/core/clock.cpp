#include "platform/core/clock.hpp"

#include <chrono>

namespace platform {

void GameClock::advance(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

namespace {
std::optional<std::int64_t>& pinnedMilliseconds() {
    static std::optional<std::int64_t> pinned;
    return pinned;
}
} // namespace

std::int64_t WallClock::nowMilliseconds() {
    if (auto pinned = pinnedMilliseconds()) return *pinned;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::pin(std::optional<std::int64_t> milliseconds) {
    pinnedMilliseconds() = milliseconds;
}

} // namespace platform
