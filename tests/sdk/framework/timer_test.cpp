#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;

namespace {

// Binary fractions keep the sums of frame times exact.
constexpr float kFrame = 0.125f;

// The scheduler on an object of its own, advanced by frames of 0.125 s.
class TimerTest : public sdk_test::SdkWorldTest {
protected:
    TimerTest() { world_.createObject("Timers").addComponent<PomeruSDKTimer>(); }

    // Frames until `seconds` of game time have passed since the fixture began; the game time of each firing is kept.
    void runTo(double seconds) {
        while (world_.clock().time() + 1e-6 < seconds) frame(kFrame);
    }
    TimerHandler note() {
        return [this] { fired.push_back(world_.clock().time()); };
    }

    std::vector<double> fired;
};

TEST_F(TimerTest, IdsStartAtOneAndGrowWithEveryCreation) {
    EXPECT_EQ(PomeruSDKTimer::Once(1, note()), 1);
    EXPECT_EQ(PomeruSDKTimer::Forever(note(), 1, 1, 0), 2);
    EXPECT_EQ(PomeruSDKTimer::Once(1, note()), 3);
}

TEST_F(TimerTest, OnceFiresOnceWhenItsDelayHasPassed) {
    PomeruSDKTimer::Once(0.5f, note());
    runTo(2.0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 0.5, 1e-4);
    EXPECT_TRUE(PomeruSDKTimer::Timers().empty());
}

struct RepeatCase {
    float delay;
    float rate;
    int repeat;
    std::vector<double> firings; // within the first 2 s
};

class Repeats : public TimerTest, public ::testing::WithParamInterface<RepeatCase> {};

// A delay of 0 fires in the first pass; later firings follow every `rate`; at most one per pass.
TEST_P(Repeats, FireAtTheirTimes) {
    const RepeatCase& c = GetParam();
    PomeruSDKTimer::Forever(note(), c.delay, c.rate, c.repeat);
    runTo(2.0);
    ASSERT_EQ(fired.size(), c.firings.size());
    for (std::size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i], c.firings[i], 1e-4) << "firing " << i;
}

INSTANTIATE_TEST_SUITE_P(Timers, Repeats,
                         ::testing::Values(RepeatCase{1.0f, 0.25f, 3, {1.0, 1.25, 1.5}},
                                           // The first pass fires; the excess is carried into the next interval.
                                           RepeatCase{0.0f, 0.5f, 0, {0.125, 0.5, 1.0, 1.5, 2.0}},
                                           RepeatCase{0.0f, 5.0f, 1, {0.125}},
                                           // Shorter than a frame: once a frame, the backlog growing.
                                           RepeatCase{0.25f, 1.0f / 64, 4, {0.25, 0.375, 0.5, 0.625}}));

TEST_F(TimerTest, ANewTimerFromACallbackWaitsForTheNextPass) {
    PomeruSDKTimer::Once(0.25f, [this] {
        fired.push_back(world_.clock().time());
        PomeruSDKTimer::Once(0, note());
    });
    runTo(1.0);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[1] - fired[0], kFrame, 1e-4);
}

TEST_F(TimerTest, ATimerRemovedFromItsOwnCallbackFiresNoMore) {
    int id = 0;
    id = PomeruSDKTimer::Forever(
        [&] {
            fired.push_back(world_.clock().time());
            PomeruSDKTimer::removeTimer(id);
        },
        0, 0.125f, 0);
    runTo(1.0);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, APendingTimerCanBeRemoved) {
    const int id = PomeruSDKTimer::Once(0, note());
    PomeruSDKTimer::removeTimer(id);
    PomeruSDKTimer::removeTimer(0);
    PomeruSDKTimer::removeTimer(99);
    runTo(1.0);
    EXPECT_TRUE(fired.empty());
}

enum class Fate { Destroyed, SwitchedOff, SwitchedOffAndOnAgain, ParentSwitchedOff };

struct BoundCase {
    Fate fate;
    bool fires;
};

class Bound : public TimerTest, public ::testing::WithParamInterface<BoundCase> {};

// The bound object's own active flag counts, not the one it inherits; a drop is final.
TEST_P(Bound, TimersFollowTheirObject) {
    SceneObject& parent = world_.createObject("Panel");
    SceneObject& panel = world_.createObject("Content", &parent);
    PomeruSDKTimer::Once(0.5f, note(), &panel);
    runTo(0.25);
    switch (GetParam().fate) {
    case Fate::Destroyed: panel.destroy(); break;
    case Fate::SwitchedOff: panel.setActive(false); break;
    case Fate::SwitchedOffAndOnAgain:
        panel.setActive(false);
        frame(kFrame);
        panel.setActive(true);
        break;
    case Fate::ParentSwitchedOff: parent.setActive(false); break;
    }
    runTo(1.0);
    EXPECT_EQ(fired.size(), GetParam().fires ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Fates, Bound,
                         ::testing::Values(BoundCase{Fate::Destroyed, false}, BoundCase{Fate::SwitchedOff, false},
                                           BoundCase{Fate::SwitchedOffAndOnAgain, false},
                                           BoundCase{Fate::ParentSwitchedOff, true}));

TEST_F(TimerTest, ATimerBoundToAnObjectAlreadyGoneTakesItsIdAndNeverFires) {
    SceneObject& going = world_.createObject("Going");
    const platform::Ref<SceneObject> handle(going);
    going.destroy();
    EXPECT_EQ(PomeruSDKTimer::Once(0, note(), &going), 1) << "still being destroyed";
    frame(kFrame);
    ASSERT_TRUE(handle.expired());
    EXPECT_EQ(PomeruSDKTimer::Once(0, note(), handle), 2) << "destroyed";
    EXPECT_EQ(PomeruSDKTimer::Once(0, note()), 3);
    runTo(1.0);
    EXPECT_EQ(fired.size(), 1u) << "only the unbound one";
}

TEST_F(TimerTest, NothingAdvancesWhileTimeStandsStill) {
    PomeruSDKTimer::Once(0.25f, note());
    world_.clock().setTimeScale(0);
    for (int i = 0; i < 20; ++i) frame(kFrame);
    EXPECT_TRUE(fired.empty());
    world_.clock().setTimeScale(1);
    for (int i = 0; i < 3; ++i) frame(kFrame);
    EXPECT_EQ(fired.size(), 1u);
}

// What a callback throws stops the pass (the hook logs it); the throwing timer counts as fired, and the timers after it
// wait for the next pass.
TEST_F(TimerTest, AThrowingCallbackCountsAsFiredAndStopsThePass) {
    int throws = 0;
    PomeruSDKTimer::Once(0, [&] {
        ++throws;
        throw std::runtime_error("callback failed");
    });
    PomeruSDKTimer::Once(0, note());
    platform::log::clearRecent();
    frame(kFrame);
    EXPECT_EQ(throws, 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(linesAtLeast(platform::log::Level::Error).empty());
    frame(kFrame);
    frame(kFrame);
    EXPECT_EQ(throws, 1) << "a Once does not throw again";
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, ASecondSchedulerIsRemovedSoTimersAdvanceOncePerFrame) {
    world_.createObject("More Timers").addComponent<PomeruSDKTimer>();
    PomeruSDKTimer::Forever(note(), 0.25f, 0.25f, 0);
    runTo(1.0);
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

} // namespace
