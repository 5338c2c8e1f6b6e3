/*
 * Checks tweens, which carry a value from a start to an end over time, through TweenManager and
 * the handles it returns. Tests create tweens on a manager, advance time by hand with update() and
 * then look at the value, the handle or the callbacks that ran. No time passes on its own, so
 * results follow from the sum of the steps passed in. The manager and the property are new for
 * each test, while the log is shared and has to be cleared first. Later tests change tweens from
 * inside callbacks, where the order within one update matters.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/tween/tween_manager.hpp"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Sees only what log::recent(64) returns, so a message should be checked before many others follow
// it. The needle may stand anywhere in a line.
bool logged(std::string_view needle) {
    for (const auto& line : log::recent(64))
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

// A float property with a getter and setter that count their calls.
struct Property {
    float value = 0.0f;
    int reads = 0;
    int writes = 0;

    // The lambdas hold this, not a copy, so a Property must stay in place for as long as a tween
    // may call them. The counters tell a value that was left alone from one that was written again
    // with the same number.
    auto getter() {
        return [this] {
            ++reads;
            return value;
        };
    }
    auto setter() {
        return [this](float v) {
            ++writes;
            value = v;
        };
    }
};

struct TweenTest : ::testing::Test {
    TweenManager manager;
    Property x;

    // The log outlives a test, so without this a message from an earlier one could satisfy
    // logged().
    void SetUp() override { log::clearRecent(); }
    // Advances in exact binary steps so times land on the values the tests name.
    void run(float seconds, float dt = 1.0f / 64) {
        // Rounds up to whole steps: run(1) makes exactly 64 updates of 1/64 s, while run(0.9f)
        // would make 58 and end slightly past the time asked for.
        for (float t = 0.0f; t < seconds; t += dt) manager.update(dt);
    }
    // No start is given: the tween reads it from x when it begins, so a test can still set x.value
    // after this call.
    ValueTween<float> move(float end, float duration) { return manager.to(x.getter(), x.setter(), end, duration); }
};

// Out-quad at half time gives 1 - (1 - 0.5)² = 0.75, hence 7.5 of 10. The end is compared with
// EXPECT_EQ because the last write must be the end value itself, not a rounded interpolation.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheTweenEndsExactly) {
    bool completed = false;
    move(10, 1).onComplete([&] { completed = true; });
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(x.value, 7.5f);
    manager.update(0.5f);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, NothingMovesUntilTheFirstUpdate) {
    move(10, 1).ease(Ease::Linear);
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(x.reads, 0);
    manager.update(0.25f);
    EXPECT_FLOAT_EQ(x.value, 2.5f);
}

// The delay ends exactly at 0.5 s with no time left over, so that update reads the start, 4, and
// writes it back unchanged. Half a second later the value is 4 + (10 - 4) × 0.5 = 7. The single
// read shows that the start is not sampled again.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    int starts = 0;
    move(10, 1).ease(Ease::Linear).delay(0.5f).onStart([&] { ++starts; });
    manager.update(0.25f);
    EXPECT_EQ(x.reads, 0);
    EXPECT_EQ(x.writes, 0);
    x.value = 4; // changed during the delay
    manager.update(0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(x.value, 4.0f);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(x.value, 7.0f);
    manager.update(1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(x.reads, 1);
    EXPECT_EQ(x.value, 10.0f);
}

// With from(2) the half-way value is 2 + (10 - 2) × 0.5 = 6, and the 100 in x plays no part. A
// relative end is an offset: {1, 2, 3} plus {0, 1, 0} gives {1, 3, 3}.
TEST_F(TweenTest, FromAndRelativeEnds) {
    x.value = 100;
    move(10, 1).ease(Ease::Linear).from(2);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(x.value, 6.0f);
    EXPECT_EQ(x.reads, 0) << "a from-tween does not need the getter";

    Vec3 position{1, 2, 3};
    manager.to([&] { return position; }, [&](Vec3 v) { position = v; }, Vec3{0, 1, 0}, 1).relative();
    manager.update(2.0f);
    EXPECT_EQ(position, (Vec3{1, 3, 3}));
}

// Each component is interpolated by itself. A quarter is exact in binary, so the structs can be
// compared with ==.
TEST_F(TweenTest, OtherValueTypesInterpolate) {
    Vec2 offset;
    Color tint = Color::black();
    manager.to([&] { return offset; }, [&](Vec2 v) { offset = v; }, {4, 8}, 1).ease(Ease::Linear);
    manager.to([&] { return tint; }, [&](Color c) { tint = c; }, Color::white(), 1).ease(Ease::Linear);
    manager.update(0.25f);
    EXPECT_EQ(offset, (Vec2{1, 2}));
    EXPECT_EQ(tint, (Color{0.25f, 0.25f, 0.25f, 1}));
}

// One row of the loop table: the value expected after time seconds of a tween from 0 to 1 that
// takes 1 s per loop. A loops value of -1 never ends, so such a row must have active set.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float time;
    float expected;
    bool active;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// At 1.25 s the tween is a quarter into its second loop: Restart gives 0.25, Yoyo runs backwards
// and gives 0.75, and Incremental adds the finished loop and gives 1.25. A Yoyo tween ends at its
// start after an even number of loops and at its end after an odd number. The row at 3.5 s runs
// past the end to show that the value then stays put.
TEST_P(TweenLoops, ValueAtTime) {
    const LoopCase& c = GetParam();
    int completions = 0;
    move(1, 1).ease(Ease::Linear).loops(c.loops, c.type).onComplete([&] { ++completions; });
    run(c.time, 0.125f);
    EXPECT_FLOAT_EQ(x.value, c.expected);
    EXPECT_EQ(manager.activeCount(), c.active ? 1u : 0u);
    EXPECT_EQ(completions, c.active ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TweenLoops,
                         ::testing::Values(LoopCase{"restartMid", 3, LoopType::Restart, 1.25f, 0.25f, true},
                                           LoopCase{"restartEnd", 3, LoopType::Restart, 3.0f, 1.0f, false},
                                           LoopCase{"yoyoBack", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
                                           LoopCase{"yoyoEndsAtStart", 2, LoopType::Yoyo, 2.0f, 0.0f, false},
                                           LoopCase{"yoyoOddEndsAtEnd", 3, LoopType::Yoyo, 3.5f, 1.0f, false},
                                           LoopCase{"incrementalMid", 3, LoopType::Incremental, 1.25f, 1.25f, true},
                                           LoopCase{"incrementalEnd", 3, LoopType::Incremental, 3.0f, 3.0f, false},
                                           LoopCase{"endless", -1, LoopType::Restart, 10.25f, 0.25f, true},
                                           LoopCase{"endlessIncremental", -1, LoopType::Incremental, 10.25f, 10.25f,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Incremental loops add the whole turn each time. After 0.25 s, 2.5 loops of 0.1 s have passed,
// which is 2.5 × -120 = -300 degrees; all nine loops make -1080. Both updates cross several loops
// in one step, so none may be skipped.
TEST_F(TweenTest, IncrementalRelativeSpinAddsUpEveryLoop) {
    Vec3 angles{0, 0, 30};
    manager.toAngles([&] { return angles; }, [&](Vec3 v) { angles = v; }, Vec3{0, 0, -120}, 0.1f)
        .relative()
        .ease(Ease::Linear)
        .loops(9, LoopType::Incremental);
    manager.update(0.25f); // loop 2, half way
    EXPECT_NEAR(angles.z, 30 - 300, 1e-3f);
    manager.update(1.0f);
    EXPECT_FLOAT_EQ(angles.z, 30 - 1080) << "a relative turn is not shortened";
}

// The end is moved by full turns until it is the nearest one to the start: 10 becomes 370 for a
// start of 350. The written angle is not wrapped back, so the turn finishes on 370 and code that
// reads it must accept values above 360.
TEST_F(TweenTest, AnglesTurnTheShortWay) {
    Vec3 angles{0, 350, 90};
    manager.toAngles([&] { return angles; }, [&](Vec3 v) { angles = v; }, Vec3{0, 10, -90}, 1).ease(Ease::Linear);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(angles.y, 360) << "350 -> 10 passes 0, not 180";
    EXPECT_FLOAT_EQ(angles.z, 0) << "90 -> -90 is a half turn either way";
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(angles.y, 370);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeedAtStart) {
    // With speedBased() the second argument of move is a speed, here 5 units per second, instead
    // of a duration. Two seconds after the delay the value has gone 10 units, from -10 to 0.
    bool completed = false;
    move(10, 5).speedBased().ease(Ease::Linear).delay(0.25f).onComplete([&] { completed = true; });
    x.value = -10; // the distance is measured from here: 20 units, 4 s
    manager.update(0.25f);
    manager.update(2.0f);
    EXPECT_FLOAT_EQ(x.value, 0.0f);
    EXPECT_FALSE(completed);
    manager.update(2.0f);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_TRUE(completed);
}

// Two loops of 0.5 s in steps of 0.25 s take four updates. The start callback runs once for the
// tween, not once per loop, and completion comes after the last update callback. The extra update
// at the end shows that a finished tween calls nothing more.
TEST_F(TweenTest, CallbacksFireInOrderAndCompleteOnce) {
    std::vector<std::string> events;
    move(1, 0.5f)
        .loops(2)
        .onStart([&] { events.push_back("start"); })
        .onUpdate([&] { events.push_back("update"); })
        .onComplete([&] { events.push_back("complete"); });
    run(1.0f, 0.25f);
    manager.update(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update", "update", "complete"}));
}

// The second tween throws an int, which is not a std::exception, so the manager has to catch every
// type. An exception from a callback does not end its tween, unlike one from a setter.
TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    bool completed = false;
    move(10, 1).onUpdate([] { throw std::runtime_error("boom"); }).onComplete([&] { completed = true; });
    Property y;
    manager.to(y.getter(), y.setter(), 1, 1).onStart([] { throw 42; });
    run(1.0f);
    EXPECT_TRUE(logged("boom"));
    EXPECT_TRUE(completed);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_EQ(y.value, 1.0f);
}

// A setter that throws cannot show the value, so its tween is dropped at once and is no longer
// counted. The log line carries the tween's id in quotes, which is how the failing one can be
// found.
TEST_F(TweenTest, ThrowingSetterStopsOnlyThatTween) {
    manager.to([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1).id("bad");
    move(10, 1);
    manager.update(0.5f);
    EXPECT_TRUE(logged("setter broke"));
    EXPECT_TRUE(logged("'bad'"));
    EXPECT_EQ(manager.activeCount(), 1u);
    manager.update(0.5f);
    EXPECT_EQ(x.value, 10.0f);
}

// Both tweens with the id count as killed, including the one still in its delay. Without the
// complete flag the value stays where it was and no completion callback runs.
TEST_F(TweenTest, KillByIdWithAndWithoutComplete) {
    int completions = 0;
    Property y;
    move(10, 1).id("flag").onComplete([&] { ++completions; });
    manager.to(y.getter(), y.setter(), 5, 1).relative().delay(1).id("flag").onComplete([&] { ++completions; });
    manager.to(y.getter(), y.setter(), 5, 1).id("other");
    manager.update(0.5f);
    const float before = x.value;

    EXPECT_EQ(manager.kill("flag"), 2u);
    EXPECT_EQ(manager.activeCount(), 1u);
    manager.update(0.25f);
    EXPECT_EQ(x.value, before);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(manager.kill("flag"), 0u);

    // No update runs between this line and the kill, so the tween named \"other\" cannot overwrite
    // the 1. The result is 1 + 5 = 6.
    y.value = 1;
    manager.to(y.getter(), y.setter(), 5, 1).relative().delay(1).id("delayed").onComplete([&] { ++completions; });
    EXPECT_EQ(manager.kill("delayed", true), 1u);
    EXPECT_EQ(y.value, 6.0f) << "completing a delayed relative tween reads its start first";
    EXPECT_EQ(completions, 1);
}

// An endless tween has no last loop to jump to. At 2.5 s it is in its third loop, and the end of
// that loop is 2 finished loops + 1 = 3.
TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    int completions = 0;
    move(1, 1).ease(Ease::Linear).loops(-1, LoopType::Incremental).onComplete([&] { ++completions; });
    manager.update(2.5f);
    manager.killAll(true);
    EXPECT_EQ(x.value, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.activeCount(), 0u);
}

// The ints serve only as addresses to tell targets apart. A null target matches nothing, although
// the tween inside the sequence was given no target of its own. The sequence counts as one kill,
// and completing it also brings its inner tween to the end.
TEST_F(TweenTest, KillByTargetLeavesOtherTargetsAlone) {
    int a = 0, b = 0;
    Property y;
    move(10, 1).target(&a);
    manager.sequence().append(manager.to(y.getter(), y.setter(), 10, 1)).target(&b);
    manager.update(0.25f);
    EXPECT_EQ(manager.killTarget(&a), 1u);
    EXPECT_EQ(manager.killTarget(nullptr), 0u);
    const float xBefore = x.value, yBefore = y.value;
    manager.update(0.25f);
    EXPECT_EQ(x.value, xBefore);
    EXPECT_GT(y.value, yBefore);
    EXPECT_EQ(manager.killTarget(&b, true), 1u);
    EXPECT_EQ(y.value, 10.0f);
}

// The tween must not keep the owner alive, or reset() would never end its lifetime. Once the owner
// is gone, even killAll(true) neither writes the end value nor runs the completion callback; the
// one callback counted is the update before that.
TEST_F(TweenTest, ExpiredLifetimeStopsSilently) {
    int callbacks = 0;
    auto owner = std::make_shared<int>(0);
    move(10, 1).lifetime(owner).onUpdate([&] { ++callbacks; }).onComplete([&] { ++callbacks; });
    manager.update(0.25f);
    const int writes = x.writes;
    owner.reset();
    manager.update(0.25f);
    manager.killAll(true);
    EXPECT_EQ(x.writes, writes);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(manager.activeCount(), 0u);
}

// The lifetime has to be checked again after the start callback, since that callback may destroy
// what the setter writes to.
TEST_F(TweenTest, LifetimeEndingInsideAStartCallbackPreventsTheFirstWrite) {
    auto owner = std::make_shared<int>(0);
    move(10, 1).target(owner.get(), owner).onStart([&] { owner.reset(); });
    manager.update(0.25f);
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(manager.activeCount(), 0u);
}

// Tweens update in the order they were created, so the first one's callback runs before the
// victim's turn. The lambda captures the handle by reference because the victim is assigned only
// afterwards.
TEST_F(TweenTest, CallbackKillingAnotherTween) {
    Property y;
    ValueTween<float> victim;
    move(1, 1).onUpdate([&] { victim.kill(); });
    victim = manager.to(y.getter(), y.setter(), 10, 1);
    manager.update(0.25f);
    EXPECT_EQ(y.writes, 0) << "killed earlier in the same frame";
    EXPECT_FALSE(victim.isActive());
    EXPECT_EQ(manager.activeCount(), 1u);
}

// A tween may end itself while its own callback is running. After kill() the completion callback
// stays silent; after complete() the end value is written and the callback runs exactly once,
// though the update that called it is still under way.
TEST_F(TweenTest, CallbackKillingItselfOrCompletingItself) {
    int completions = 0;
    ValueTween<float> self;
    self = move(10, 1).onUpdate([&] { self.kill(); }).onComplete([&] { ++completions; });
    manager.update(0.25f);
    EXPECT_FALSE(self.isActive());
    EXPECT_EQ(completions, 0);

    Property y;
    ValueTween<float> other;
    other = manager.to(y.getter(), y.setter(), 10, 1).onUpdate([&] { other.complete(); }).onComplete([&] {
        ++completions;
    });
    manager.update(0.25f);
    EXPECT_EQ(y.value, 10.0f);
    EXPECT_EQ(completions, 1);
}

// A tween created during an update is counted at once but gets no time from that update. Its first
// step is the 0.5 s that follows, half of its duration, so it reaches 5.
TEST_F(TweenTest, CallbackCreatingATweenStartsItNextFrame) {
    Property y;
    move(1, 0.25f).onComplete([&] { manager.to(y.getter(), y.setter(), 10, 1).ease(Ease::Linear); });
    manager.update(0.25f);
    EXPECT_EQ(manager.activeCount(), 1u);
    EXPECT_EQ(y.writes, 0);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(y.value, 5.0f);
}

// The first tween finishes itself and the second, which has not yet had its turn in this frame.
// Both reach their ends, and two completions in all show that the rest of the update does not
// finish either one again.
TEST_F(TweenTest, KillAllFromACallbackMidFrame) {
    Property y, z;
    int completions = 0;
    manager.to(y.getter(), y.setter(), 1, 1).onUpdate([&] { manager.killAll(true); }).onComplete([&] {
        ++completions;
    });
    manager.to(z.getter(), z.setter(), 2, 1).onComplete([&] { ++completions; });
    manager.update(0.25f);
    EXPECT_EQ(y.value, 1.0f);
    EXPECT_EQ(z.value, 2.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(manager.activeCount(), 0u);
}

// Time spent paused is not made up later: 0.25 s before the pause and 0.25 s after it give 0.5,
// and the 0.5 s between are lost. A paused tween is still active.
TEST_F(TweenTest, PauseAndPlay) {
    auto tween = move(1, 1).ease(Ease::Linear);
    manager.update(0.25f);
    tween.pause();
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_TRUE(tween.isActive());
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(x.value, 0.25f);
    tween.play();
    manager.update(0.25f);
    EXPECT_FLOAT_EQ(x.value, 0.5f);
}

// A handle may outlive its tween and even its manager. Calls on it then do nothing and can still
// be chained, so callers need no check first; a default handle behaves the same way.
TEST_F(TweenTest, HandlesStaySafeAfterTheTweenEnds) {
    auto tween = move(1, 0.25f);
    manager.update(0.5f);
    EXPECT_FALSE(tween.isActive());
    tween.ease(Ease::InBack).delay(1).loops(3).onComplete([] {}).kill(true);
    tween.pause();

    // Declared outside the block so that the handles are used after their manager has been
    // destroyed.
    Sequence sequence;
    {
        TweenManager local;
        sequence = local.sequence();
        tween = local.to(x.getter(), x.setter(), 1, 1);
    }
    sequence.append(tween).appendInterval(1).kill();
    EXPECT_FALSE(sequence.isActive());
    EXPECT_EQ(sequence.duration(), 0.0f);
    ValueTween<float>().from(1).complete();
}

// The swing runs from 2 to 10, so 1.5 s is half way back, at 6. restart() writes the stored start
// at once, without waiting for an update, and also ends the pause. A quarter second later the
// value is 2 + 8 × 0.25 = 4.
TEST_F(TweenTest, RestartPlaysAnEndlessSwingFromItsStartAgain) {
    x.value = 2;
    auto swing = move(10, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
    run(1.5f); // on the way back
    EXPECT_FLOAT_EQ(x.value, 6.0f);
    swing.pause();
    x.value = 5; // moved by something else while paused
    swing.restart();
    EXPECT_EQ(x.value, 2.0f) << "the start value read when it first started, not the current one";
    EXPECT_TRUE(swing.isPlaying());
    run(0.25f);
    EXPECT_FLOAT_EQ(x.value, 4.0f) << "forwards from the start";
    EXPECT_EQ(x.reads, 1);
}

// Rewinding also brings back the delay and the start callback, so the callback runs a second time.
// Of the 0.75 s after play(), 0.5 s go to the delay and 0.25 s to the movement.
TEST_F(TweenTest, RewindPutsTheStartBackAndWaits) {
    int starts = 0;
    auto tween = move(10, 1).ease(Ease::Linear).delay(0.5f).onStart([&] { ++starts; });
    run(1);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    tween.rewind();
    EXPECT_EQ(x.value, 0.0f);
    EXPECT_TRUE(tween.isActive());
    EXPECT_FALSE(tween.isPlaying());
    run(1);
    EXPECT_EQ(x.value, 0.0f) << "paused at the start";
    tween.play();
    run(0.75f);
    EXPECT_FLOAT_EQ(x.value, 2.5f) << "the delay again, then a quarter of the way";
    EXPECT_EQ(starts, 2);

    const int writes = x.writes;
    move(1, 1).rewind();
    EXPECT_EQ(x.writes, writes) << "a tween that never ran has no start to put back";
}

// With autoKill(false) a tween that ends stays in the manager, inactive but ready to restart.
// killAll() drops it as well, and after that its handle is as dead as any other.
TEST_F(TweenTest, EndedTweensRestartOnlyWhenKept) {
    int completions = 0;
    auto once = move(10, 1).ease(Ease::Linear);
    auto kept = manager.to([] { return 0.0f; }, [&](float) {}, 1, 1).autoKill(false).onComplete([&] { ++completions; });
    run(1);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_FALSE(kept.isActive());
    EXPECT_EQ(manager.activeCount(), 0u) << "a kept tween that ended is not active";
    once.restart();
    run(0.5f);
    EXPECT_EQ(x.value, 10.0f) << "an ended tween that was not kept is gone";

    kept.restart();
    EXPECT_TRUE(kept.isActive());
    run(1);
    EXPECT_EQ(completions, 2) << "it played through again";
    EXPECT_EQ(manager.killAll(), 0u) << "the kept tween had ended: dropped, not counted as stopped";
    kept.restart();
    EXPECT_FALSE(kept.isActive()) << "a killed tween stays dead";
}

// The restart is held back until the update has finished, so the start value, not the end, is left
// in x after the 64th update. The first pass accounts for at most 64 update callbacks; a higher
// count shows that they go on in the second.
TEST_F(TweenTest, RestartFromItsOwnCallbackWaitsForTheUpdateToReturn) {
    int updates = 0;
    ValueTween<float> tween;
    tween = move(10, 1).ease(Ease::Linear).autoKill(false).onComplete([&] { tween.restart(); }).onUpdate([&] {
        ++updates;
    });
    run(1);
    EXPECT_EQ(x.value, 0.0f) << "restarted right after the update that completed it";
    EXPECT_TRUE(tween.isPlaying());
    run(0.5f);
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    EXPECT_GT(updates, 64);
}

// A tween inside a sequence takes its time from the sequence, so restarting it alone is refused
// with a log line. Restarting the sequence writes both starts back. After 1.5 s the first tween is
// done and the second is half way, at 2.
TEST_F(TweenTest, RestartInsideASequenceIsRefused) {
    Property y;
    auto inner = manager.to(y.getter(), y.setter(), 4, 1).ease(Ease::Linear);
    auto outer = move(10, 1).ease(Ease::Linear);
    Sequence sequence = manager.sequence().append(outer).append(inner).autoKill(false);
    run(2);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_EQ(y.value, 4.0f);
    inner.restart();
    EXPECT_TRUE(logged("restarts with its sequence"));
    sequence.restart();
    EXPECT_EQ(x.value, 0.0f) << "a sequence puts every tween's start back";
    EXPECT_EQ(y.value, 0.0f);
    run(1.5f);
    EXPECT_EQ(x.value, 10.0f);
    EXPECT_FLOAT_EQ(y.value, 2.0f);
}

// A tween without a setter is never added, while one with a negative duration is logged and then
// treated as having none. A NaN or negative step still runs an update, but with no time passing.
// The nested update(1) in the callback is refused, or x would have jumped to its end.
TEST_F(TweenTest, BadInputsAreLoggedNotFatal) {
    manager.to([] { return 0.0f; }, Setter<float>(), 1, 1);
    EXPECT_TRUE(logged("without a setter"));
    EXPECT_EQ(manager.activeCount(), 0u);

    Property y;
    manager.to(y.getter(), y.setter(), 1, -1);
    EXPECT_TRUE(logged("not valid"));
    move(1, 1).ease(Ease::Linear).onUpdate([&] { manager.update(1); });
    manager.update(std::numeric_limits<float>::quiet_NaN());
    manager.update(-1);
    EXPECT_EQ(y.value, 1.0f) << "a zero-duration tween ends on its first update";
    EXPECT_EQ(x.value, 0.0f) << "no time passed";
    EXPECT_TRUE(logged("inside a tween callback"));
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(x.value, 0.5f);
}

} // namespace
