/*
 * Builds sequences of tweens, intervals and callbacks, plays them in simulated time, and checks
 * which values they give and in which frame callbacks run. The fixture holds the manager, three
 * floats to animate and a frame counter that callbacks copy. Layout comes first and playing after
 * it, because a sequence that has started refuses further changes. Most expected numbers rely on
 * linear tweens and steps of 1/8 s.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/tween/tween_manager.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct SequenceTest : ::testing::Test {
    TweenManager manager;
    float x = 0, y = 0, z = 0;
    int frame = 0;

    void SetUp() override { log::clearRecent(); }
    // One update per 1/8 s, counting frames so callbacks can record when they ran.
    void run(float seconds) {
        // 0.125 is exact in binary, so t adds up without rounding and the number of updates is
        // certain: run(0.25f) makes two, and one second is eight frames.
        for (float t = 0.0f; t < seconds; t += 0.125f) {
            ++frame;
            manager.update(0.125f);
        }
    }
    // Keeps a reference to v, so v has to outlive the tween. Linear easing makes the value
    // proportional to time, and a test can still chain another ease.
    ValueTween<float> tween(float& v, float end, float duration) {
        return manager.to([&v] { return v; }, [&v](float value) { v = value; }, end, duration).ease(Ease::Linear);
    }
    // Looks at the last 64 lines only. SetUp clears them, so a line from an earlier test can't
    // match.
    bool logged(std::string_view needle) const {
        for (const auto& line : log::recent(64))
            if (line.text.find(needle) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbackLayOutTheTimeline) {
    int callbackFrame = 0, completeFrame = 0;
    Sequence s = manager.sequence();
    s.append(tween(x, 1, 0.5f))                       // x: 0 .. 0.5
        .join(tween(y, 2, 0.25f))                     // y: 0 .. 0.25
        .append(tween(x, 0, 0.5f).ease(Ease::InQuad)) // x: 0.5 .. 1.0, from wherever x is then
        .insert(0.25f, tween(z, 1, 0.5f))             // z: 0.25 .. 0.75
        .insertCallback(0.75f, [&] { callbackFrame = frame; })
        .onComplete([&] { completeFrame = frame; });
    EXPECT_FLOAT_EQ(s.duration(), 1.0f);
    EXPECT_EQ(manager.activeCount(), 1u) << "the tweens belong to the sequence now";

    run(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // z starts at exactly 0.25 s, so it has not moved yet.
    EXPECT_FLOAT_EQ(z, 0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f) << "in-quad half way from 1 back to 0";
    EXPECT_FLOAT_EQ(z, 1.0f);
    // 0.75 s is the sixth step of 1/8 s.
    EXPECT_EQ(callbackFrame, 6);
    EXPECT_EQ(completeFrame, 0);
    run(0.25f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(completeFrame, 8);
    EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(SequenceTest, TitleIntroAtSixtyFramesPerSecond) {
    float scale = 0.5f, text = 1.0f;
    // Sets no ease, so these tweens use the default curve, which the check at 0.35 s expects to be
    // out-quad.
    auto to = [&](float& v, float end, float seconds) {
        return manager.to([&v] { return v; }, [&v](float value) { v = value; }, end, seconds);
    };
    float calledAt = -1, textAtCall = 0;
    float now = 0;
    Sequence s = manager.sequence();
    s.append(to(x, 310, 0.2f))
        .append(to(scale, 1, 0.1f))
        .append(to(scale, 0.9f, 0.15f).loops(4, LoopType::Yoyo))
        .insert(0.2f, to(text, 2, 0.1f))
        .insert(0.3f, to(text, 0.8f, 0.15f))
        .insert(0.45f, to(text, 1, 0.2f))
        .insertCallback(0.7f, [&] {
            calledAt = now;
            textAtCall = text;
        });
    // The appended parts give the length: 0.2 + 0.1 + 4 x 0.15 s. The inserted text tweens end at
    // 0.65 s and don't extend it.
    EXPECT_NEAR(s.duration(), 0.9f, 1e-6f);
    const float dt = 1.0f / 60;
    for (int i = 0; i < 60; ++i) {
        now += dt;
        manager.update(dt);
        // 0.35 s: a third into 2 -> 0.8, out-quad.
        if (i == 20) {
            // Out-quad at 1/3 is 1 - (2/3)^2 = 5/9, so text is about 1.333.
            EXPECT_NEAR(text, 2.0f - 1.2f * (5.0f / 9.0f), 1e-3f);
        }
    }
    // The callback belongs to the first update that reaches 0.7 s. The small allowance below
    // covers the rounding in adding up 1/60, and the limit above is one frame.
    EXPECT_GE(calledAt, 0.7f - 1e-4f);
    EXPECT_LT(calledAt, 0.7f + dt);
    EXPECT_EQ(textAtCall, 1.0f);
    EXPECT_EQ(x, 310.0f);
    EXPECT_EQ(scale, 1.0f) << "there and back twice ends where it began";
    EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(SequenceTest, LaterTweensReadTheirStartWhenTheyStart) {
    // Up by one in 0.5 s out-quad, then back down to 0 in 0.25 s in-quad.
    manager.sequence()
        .append(manager.to([&] { return y; }, [&](float v) { y = v; }, 1, 0.5f).relative())
        .append(manager.to([&] { return y; }, [&](float v) { y = v; }, 0, 0.25f).ease(Ease::InQuad));
    y = 3; // read by the first tween at the first update, by the second after 0.5 s
    run(0.5f);
    // The relative tween adds 1 to the 3 it finds at its first update, not to the 0 that y held
    // when it was created.
    EXPECT_FLOAT_EQ(y, 4.0f);
    run(0.125f);
    // Halfway through in-quad a quarter of the way from 4 to 0 is done, which leaves 3.
    EXPECT_FLOAT_EQ(y, 4.0f - 4.0f * 0.25f);
    run(0.125f);
    EXPECT_EQ(y, 0.0f);
}

// When setEase is false the sequence keeps its default and the ease field is ignored.
struct WholeEaseCase {
    const char* name;
    bool setEase;
    Ease ease;
    float time;
    float expected;
};

// Adds only the parameter interface, because SequenceTest already derives from Test and
// TestWithParam would bring in a second one.
class SequenceWholeEase : public SequenceTest, public ::testing::WithParamInterface<WholeEaseCase> {};

TEST_P(SequenceWholeEase, MapsTheWholeTimeline) {
    const WholeEaseCase& c = GetParam();
    // Two linear moves, 0 -> 1 and 1 -> 2, half a second each.
    Sequence s = manager.sequence();
    s.append(tween(x, 1, 0.5f)).append(tween(x, 2, 0.5f));
    if (c.setEase) s.ease(c.ease);
    run(c.time);
    // x is twice the eased position in the timeline. InSine at 0.5 s gives position 0.293, so x is
    // 0.586. OutBack at 0.875 s goes past 1, but the position stops at the end and x stays 2.
    EXPECT_NEAR(x, c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceWholeEase,
                         ::testing::Values(WholeEaseCase{"defaultLinear", false, Ease::Linear, 0.25f, 0.5f},
                                           WholeEaseCase{"defaultLinearLate", false, Ease::Linear, 0.75f, 1.5f},
                                           WholeEaseCase{"inSine", true, Ease::InSine, 0.5f,
                                                         2.0f * (1.0f - std::sqrt(0.5f))},
                                           WholeEaseCase{"inSineEnd", true, Ease::InSine, 1.0f, 2.0f},
                                           WholeEaseCase{"outBackHoldsAtTheEnd", true, Ease::OutBack, 0.875f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, SpeedBasedTweenInsideASequenceKeepsItsSeconds) {
    bool done = false;
    Sequence s = manager.sequence();
    // Inside a sequence the 2 means seconds, so x is at 5 after one second; on its own, below, the
    // same 2 is a speed.
    s.append(tween(x, 10, 2).speedBased()).onComplete([&] { done = true; });
    EXPECT_FLOAT_EQ(s.duration(), 2.0f);
    run(1.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    run(1.0f);
    EXPECT_TRUE(done);

    auto alone = tween(y, 10, 2).speedBased();
    run(2.0f);
    EXPECT_TRUE(alone.isActive()) << "alone it moves 10 units at 2 per second: 5 s";
    EXPECT_FLOAT_EQ(y, 4.0f);
}

TEST_F(SequenceTest, RestartLoopsRewindAndRefireCallbacks) {
    std::vector<int> calls;
    int completions = 0;
    manager.sequence()
        .append(tween(x, 1, 0.5f))
        .append(tween(y, 1, 0.5f))
        .insertCallback(0, [&] { calls.push_back(frame); })
        .loops(2)
        .onComplete([&] { ++completions; });
    run(1.25f);
    // A quarter second into the second loop, x is halfway again.
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.0f) << "rewound to its start for the second loop";
    run(0.75f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    // There is no entry for frame 16: the end of the last loop doesn't start another one.
    EXPECT_EQ(calls, (std::vector<int>{1, 8})) << "1.0 s ends the first loop and starts the second";
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsThroughCallbacks) {
    std::vector<int> calls;
    manager.sequence()
        .append(tween(x, 1, 0.5f))
        .appendCallback([&] { calls.push_back(frame); })
        .append(tween(y, 1, 0.5f))
        .loops(2, LoopType::Yoyo);
    run(1.25f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.0f);
    run(0.25f);
    EXPECT_EQ(x, 0.0f);
    // The callback sits at 0.5 s of a 1 s timeline. Going forward it is passed at 0.5 s, frame 4,
    // and on the way back at 1.5 s, frame 12.
    EXPECT_EQ(calls, (std::vector<int>{4, 12}));
}

TEST_F(SequenceTest, IncrementalLoopsContinueFromTheLastEnd) {
    manager.sequence()
        .append(manager.to([&] { return x; }, [&](float v) { x = v; }, 1, 0.5f).relative().ease(Ease::Linear))
        .append(tween(y, 2, 0.25f).loops(2, LoopType::Yoyo))
        .loops(3, LoopType::Incremental);
    run(1.25f);
    // One loop lasts 0.5 + 2 x 0.25 = 1 s. At 1.25 s the second loop starts from 1 and has added
    // half of its step.
    EXPECT_FLOAT_EQ(x, 1.5f);
    run(1.75f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 0.0f) << "a child yoyo that returns home adds nothing per loop";
}

TEST_F(SequenceTest, NestedSequencesWithDelays) {
    int innerCallback = 0;
    Sequence inner = manager.sequence();
    inner.append(tween(x, 1, 0.5f)).appendCallback([&] { innerCallback = frame; });
    // The join starts y together with inner, not after it. With the delay and the interval both
    // begin at 0.5 s, so y ends at 0.75 s and inner at 1 s.
    manager.sequence().appendInterval(0.25f).append(inner).join(tween(y, 1, 0.25f)).delay(0.25f);
    run(0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(innerCallback, 0);
    run(0.25f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(innerCallback, 8);
    EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(SequenceTest, PrependIntervalShiftsEverything) {
    int called = 0;
    Sequence s = manager.sequence();
    s.append(tween(x, 1, 0.5f)).insertCallback(0.25f, [&] { called = frame; }).prependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.duration(), 1.0f);
    run(0.5f);
    EXPECT_EQ(x, 0.0f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // The callback moves along with the tween, from 0.25 s to 0.75 s, which is frame 6.
    EXPECT_EQ(called, 6);
}

TEST_F(SequenceTest, OneLongFrameRunsEverythingOnce) {
    int callbacks = 0, completions = 0;
    manager.sequence()
        .append(tween(x, 1, 0.5f))
        .appendCallback([&] { ++callbacks; })
        .append(tween(x, 5, 0.5f).onComplete([&] { ++completions; }))
        .onComplete([&] { ++completions; });
    // A single update jumps far past the end, yet the callback between the tweens must run once
    // and both completions, the child's and the sequence's, must arrive.
    manager.update(10);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(completions, 2);
}

TEST_F(SequenceTest, ChildReachesItsExactEndWhenTheLayoutRounds) {
    // 5 x 0.1f seconds is a little more than the float the sequence lays out.
    int childCompletions = 0;
    manager.sequence().append(tween(x, 1, 0.1f).loops(5).onComplete([&] { ++childCompletions; }));
    run(1.0f);
    // Stopping the child at the rounded length would leave its last loop slightly short, with x
    // below 1 and no completion.
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(childCompletions, 1);
}

TEST_F(SequenceTest, ExpiredChildStopsSilentlyWhileTheRestPlays) {
    auto owner = std::make_shared<int>(0);
    int childUpdates = 0;
    manager.sequence().append(tween(x, 1, 1).lifetime(owner).onUpdate([&] { ++childUpdates; })).join(tween(y, 1, 1));
    run(0.25f);
    // Dropping the last reference has to expire the child, so the tween must not keep its owner
    // alive itself.
    owner.reset();
    run(0.75f);
    // Only the two updates before the reset count. x stays at 0.25 while y plays on to its end.
    EXPECT_EQ(childUpdates, 2);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(SequenceTest, ChildCallbackKillingItsSequence) {
    Sequence s = manager.sequence();
    // The kill arrives from inside the sequence's own update, at the moment x ends, and y must not
    // start after it.
    s.append(tween(x, 1, 0.5f).onComplete([&] { s.kill(); })).append(tween(y, 1, 0.5f));
    run(1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, LayoutChangesAfterTheStartAreRefused) {
    auto ran = tween(y, 1, 1);
    Sequence s = manager.sequence();
    s.append(tween(x, 1, 0.5f));
    run(0.125f);
    // Neither the tween nor the interval may be added now, so the length stays at 0.5 s.
    s.append(tween(z, 1, 0.5f)).appendInterval(1);
    EXPECT_TRUE(logged("once it has started"));
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);

    Sequence other = manager.sequence();
    // Both appends are refused, the first because run has already moved that tween on its own, so
    // the sequence stays empty with length 0.
    other.append(ran).append(other);
    EXPECT_TRUE(logged("already run"));
    EXPECT_TRUE(logged("cannot contain itself"));
    EXPECT_FLOAT_EQ(other.duration(), 0.0f);
}

} // namespace
