/*
 * Steps coroutines by hand and checks when they resume, mostly by comparing journal lines stamped
 * with the frame count. A test starts a routine on an object; then frame() advances the clock,
 * lets the scheduler resume what is due and carries out the deferred destroys, in that order. The
 * later tests cover the ways a routine ends early: stopped by its handle, its object hidden or
 * destroyed, or an exception.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/routine/routine_scheduler.hpp"

using namespace platform;

namespace {

struct RoutineTest : ::testing::Test {
    // The world comes first because the scheduler and the owner are made from it, and members are
    // destroyed in reverse, so the scheduler goes before its world.
    World world;
    RoutineScheduler routines{world};
    SceneObject& owner = world.createObject("owner");
    std::vector<std::string> journal;

    // One frame of 1/60 s: the routine phase, then the deferred destroys.
    void frame() {
        world.clock().advance(1.0f / 60.0f);
        routines.runFrame();
        world.processDestroys();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    std::string at() const { return std::to_string(world.clock().frameCount()); }
};

TEST_F(RoutineTest, WaitsGameTimeAndFrames) {
    // A coroutine reads a lambda's captures through the closure object, so the closure is a named
    // local that outlives the last resume.
    auto routine = [this]() -> Routine {
        journal.push_back("begin@" + at());
        // At 1/60 s a frame, 0.5 s is 30 frames, hence half@30.
        co_await waitSeconds(0.5f);
        journal.push_back("half@" + at());
        co_await nextFrame();
        journal.push_back("next@" + at());
    };
    owner.startRoutine(routine());
    EXPECT_EQ(journal, (std::vector<std::string>{"begin@0"})) << "runs to its first wait at once";
    frames(40);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin@0", "half@30", "next@31"}));
    EXPECT_EQ(routines.runningCount(), 0u);
    EXPECT_EQ(owner.routineCount(), 0);
}

TEST_F(RoutineTest, TimeScaleStretchesWaits) {
    // Half speed gives 1/120 s of game time a frame, so 0.5 s needs 60 frames: frame 59 must not
    // finish it, the next must.
    world.clock().setTimeScale(0.5f);
    bool done = false;
    auto routine = [&]() -> Routine {
        co_await waitSeconds(0.5f);
        done = true;
    };
    owner.startRoutine(routine());
    frames(59);
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutinesAndOperations) {
    bool flag = false;
    AsyncOperation operation;
    auto child = [this]() -> Routine {
        journal.push_back("child@" + at());
        co_await nextFrame();
        journal.push_back("child-end@" + at());
    };
    auto parent = [&]() -> Routine {
        co_await waitUntil([&] { return flag; });
        journal.push_back("flag@" + at());
        co_await child();
        journal.push_back("after-child@" + at());
        co_await operation;
        journal.push_back("loaded@" + at());
    };
    owner.startRoutine(parent());
    frames(3);
    // Set after frame 3, so frame 4 sees it. The child starts in that same frame, and the parent
    // goes on in the frame the child ends, 5.
    flag = true;
    frames(2);
    operation.finish(true);
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"flag@4", "child@4", "child-end@5", "after-child@5", "loaded@6"}));
}

TEST_F(RoutineTest, StoppedByHandleAndEndedWithItsObject) {
    // Lives in the coroutine's own frame, so its destructor shows that the endless loop's locals
    // were released.
    struct Probe {
        bool* destroyed;
        ~Probe() { *destroyed = true; }
    };
    bool firstLocalsFreed = false, secondLocalsFreed = false;
    int ticks = 0;
    auto ticking = [&](bool* freed) -> Routine {
        Probe probe{freed};
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    };
    RoutineHandle first = owner.startRoutine(ticking(&firstLocalsFreed));
    frames(2);
    owner.stopRoutine(first);
    EXPECT_TRUE(firstLocalsFreed);
    EXPECT_FALSE(routines.isRunning(first));

    SceneObject& doomed = world.createObject("doomed");
    doomed.startRoutine(ticking(&secondLocalsFreed));
    int before = ticks;
    doomed.destroy();
    frame();
    EXPECT_TRUE(secondLocalsFreed);
    frames(3);
    // The destroy is deferred, so one more tick before it is carried out is allowed.
    EXPECT_LE(ticks, before + 1);
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(RoutineTest, HidingTheObjectEndsItsRoutinesAndAHiddenObjectStartsNone) {
    int ticks = 0;
    auto ticking = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    };
    owner.startRoutine(ticking());
    frame();
    owner.setActive(false);
    frames(3);
    // One tick from the start itself and one from the single frame before hiding.
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(owner.startRoutine(ticking()));
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObjectAndAThrowIsLogged) {
    auto selfDestroying = [this]() -> Routine {
        co_await nextFrame();
        // The object lasts until the end of the frame, so the routine still reaches its next wait
        // and is dropped there.
        owner.destroy();
        co_await nextFrame();
        ADD_FAILURE() << "the routine went on after its object was destroyed";
    };
    auto throwing = []() -> Routine {
        co_await nextFrame();
        throw std::runtime_error("broken routine");
    };
    SceneObject& other = world.createObject("other");
    other.startRoutine(throwing());
    owner.startRoutine(selfDestroying());
    log::clearRecent();
    frames(3);
    auto lines = log::recent(5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("broken routine"), std::string::npos);
    EXPECT_EQ(routines.runningCount(), 0u);
}

} // namespace
