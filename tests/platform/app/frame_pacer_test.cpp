#include <gtest/gtest.h>

#include "platform/app/frame_pacer.hpp"

using namespace platform;

namespace {

// A clock that only moves when slept on or when a frame's work is simulated.
struct FakeClock final : FrameClock {
    double time = 100.0;
    int sleeps = 0;
    double now() override { return time; }
    void sleepUntil(double seconds) override {
        ++sleeps;
        time = std::max(time, seconds);
    }
};

// Frames begun within one second of clock time, each frame's work taking `work` seconds.
int framesInOneSecond(FakeClock& clock, FramePacer& pacer, double work) {
    pacer.nextFrame();
    const double end = clock.time + 1.0;
    int frames = 0;
    while (clock.time < end - 1e-9) {
        clock.time += work;
        pacer.nextFrame();
        ++frames;
    }
    return frames;
}

} // namespace

TEST(FramePacer, CapsFramesASecondWhateverTheWork) {
    struct Case {
        int fps;
        double work;
        int expected;
    };
    for (const Case c : {Case{60, 0.0, 60}, Case{60, 0.004, 60}, Case{30, 0.001, 30}, Case{120, 0.002, 120}}) {
        FakeClock clock;
        FramePacer pacer(clock, c.fps);
        EXPECT_EQ(framesInOneSecond(clock, pacer, c.work), c.expected) << c.fps << " fps, work " << c.work;
    }
}

TEST(FramePacer, UncappedNeverSleeps) {
    FakeClock clock;
    FramePacer pacer(clock, 0);
    EXPECT_EQ(framesInOneSecond(clock, pacer, 0.001), 1000);
    EXPECT_EQ(clock.sleeps, 0);
    FramePacer negative(clock, -5);
    EXPECT_EQ(negative.fps(), 0);
}

TEST(FramePacer, DeltasAreRealTimeAndLongPausesAreClamped) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    EXPECT_EQ(pacer.nextFrame(), 0.0f);
    EXPECT_NEAR(pacer.nextFrame(), 1.0 / 60, 1e-6);
    clock.time += 5.0; // a debugger stop
    EXPECT_EQ(pacer.nextFrame(), FramePacer::kMaxDelta);
}

TEST(FramePacer, ASlowFrameDoesNotMakeTheNextOnesRace) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    pacer.nextFrame();
    clock.time += 0.5; // one long frame
    pacer.nextFrame();
    const int sleepsBefore = clock.sleeps;
    // The next frame waits a whole period again instead of following at once to catch up.
    EXPECT_NEAR(pacer.nextFrame(), 1.0 / 60, 1e-6);
    EXPECT_EQ(clock.sleeps, sleepsBefore + 1);
}
