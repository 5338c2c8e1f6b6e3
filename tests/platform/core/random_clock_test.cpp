/*
 * Checks the limits and repeatability of the random generator and the two time lines of the game
 * clock. Seeds are fixed, so each run draws the same numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/clock.hpp"
#include "platform/core/random.hpp"

using namespace platform;

namespace {

TEST(Random, IntegerRangeExcludesTheMaximum) {
    Random random(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(random.range(0, 3));
    // Comparing the whole set shows both that 3 is never drawn and that 0, 1 and 2 all are.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(random.range(5, 5), 5) << "an empty range gives its minimum";
    // A reversed range also gives its first argument.
    EXPECT_EQ(random.range(7, 2), 7);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        float v = random.range(-1.5f, 2.5f);
        EXPECT_GE(v, -1.5f);
        EXPECT_LE(v, 2.5f);
    }
    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
    a.seed(5);
    b.seed(5);
    EXPECT_EQ(a.value(), b.value());
}

// The second step runs at scale 0, so scaled time stays at 0.5 while unscaled time reaches 1.0.
// That step still counts as a frame.
TEST(GameClock, ScaledAndUnscaledTimeRunApart) {
    GameClock clock;
    clock.advance(0.5f);
    clock.setTimeScale(0.0f);
    clock.advance(0.5f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(clock.time(), 0.5);
    EXPECT_DOUBLE_EQ(clock.unscaledTime(), 1.0);
    clock.setTimeScale(-2.0f);
    EXPECT_EQ(clock.timeScale(), 0.0f) << "time never runs backwards";
    EXPECT_EQ(clock.frameCount(), 2);
}

TEST(WallClock, ReadsTheSystemClock) {
    EXPECT_GT(WallClock::nowSeconds(), 1'700'000'000);
}

} // namespace
