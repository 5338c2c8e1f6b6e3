/*
 * Paces a loop by keeping a due time that moves on one period per frame, sleeping until it and
 * then measuring the real time since the previous frame.
 */
#include "platform/app/frame_pacer.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

double SteadyFrameClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::sleepUntil(double seconds) {
    const double wait = seconds - now();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

FramePacer::FramePacer(FrameClock& clock, int fps)
    : clock_(clock), fps_(std::max(fps, 0)), period_(fps_ > 0 ? 1.0 / fps_ : 0.0) {}

float FramePacer::nextFrame() {
    if (!started_) {
        started_ = true;
        last_ = due_ = clock_.now();
        return 0.0f;
    }
    if (fps_ > 0) {
        due_ += period_;
        const double now = clock_.now();
        if (now < due_) {
            clock_.sleepUntil(due_);
        } else if (now - due_ > period_) {
            // At 50 fps the period is 0.02 s: 0.03 s late restarts the schedule from now, while
            // 0.01 s late keeps it, so the next wait is shorter.
            due_ = now;
        }
    }
    const double now = clock_.now();
    const float delta = static_cast<float>(now - last_);
    last_ = now;
    return std::clamp(delta, 0.0f, kMaxDelta);
}

} // namespace platform
