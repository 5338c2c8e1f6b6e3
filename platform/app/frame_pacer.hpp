// The pace of a windowed frame loop: at most a number of frames a second of a clock that can be replaced in tests.
#pragma once

namespace platform {

// Seconds on a monotonic clock, and sleeping until a time on it.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double now() = 0;
    // Returns at `seconds` or soon after (at once when that has passed).
    virtual void sleepUntil(double seconds) = 0;
};

// The system's steady clock.
class SteadyFrameClock final : public FrameClock {
public:
    double now() override;
    void sleepUntil(double seconds) override;
};

// Spaces frames evenly at `fps` a second (0: as fast as they come). A loop that falls more than a frame behind
// starts counting again from now rather than racing to catch up.
class FramePacer {
public:
    // Frame times longer than this are given as this (a pause, a debugger stop).
    static constexpr float kMaxDelta = 0.1f;

    FramePacer(FrameClock& clock, int fps);
    int fps() const { return fps_; }
    // Waits until the next frame is due; the seconds since the previous frame began (0 for the first).
    float nextFrame();

private:
    FrameClock& clock_;
    int fps_;
    double period_;
    double due_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
};

} // namespace platform
