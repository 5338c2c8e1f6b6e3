/*
 * Drives the daily check-in calendar by pinning the wall clock, loading the data and checking in,
 * then reads back the seven day states, the stored text and the number of events raised. A load
 * fixes which day counts as today, and a later check-in claims that day even if the clock has
 * moved on. The scenario table covers normal use across several days, and the second table covers
 * stored text that can't be used as it is. The calendar's state is static, so the tests look at it
 * through the class and not through an object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/device.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk_fixture.hpp"
#include "support/time_zone.hpp"

using namespace pomeru;
using State = PomeruSDK_CHECK_IN_STATE;
using platform::log::Level;

namespace {

// Noon of 15 January 2026 in Shanghai.
constexpr std::int64_t kNoon = 1'768'449'600;
// Times in these tests are in seconds. The pinned clock takes milliseconds, hence the factor of
// 1000 wherever it is set.
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
// Both keys begin with the game name that the fixture's constructor sets, so the two have to
// change together.
constexpr const char* kCountKey = "GamecheckinData_checkCount";
constexpr const char* kTimeKey = "GamecheckinData_checkDateSign";

class CheckDataTest : public sdk_test::SdkWorldTest {
protected:
    // The clock is pinned before any load, so a test that calls OnInit directly loads at noon. The
    // counter is static and keeps its value between tests, so it is zeroed here, and the log is
    // emptied so that warned() sees only lines from the test itself.
    CheckDataTest() {
        PomeruSDK_GlobalValue::GameName = "Game";
        world_.setService<platform::Device>(&device_);
        device_.pinWallClock(kNoon * 1000);
        PomeruSDK_EventCenter::GetInstance().AddEventListener<void>(PomeruSDK_CheckData::ON_CHECK_IN,
                                                                    PomeruSDK_Listener<void>::of(&count));
        raised = 0;
        platform::log::clearRecent();
    }
    // device_ is destroyed before the base class and its world, so the world has to let go of the
    // pointer first.
    ~CheckDataTest() override { world_.clearService<platform::Device>(&device_); }

    // The listener is made from a plain function pointer, so the function, and with it the
    // counter, must be static.
    static void count() { ++raised; }
    static inline int raised = 0;

    void loadAt(std::int64_t seconds) {
        device_.pinWallClock(seconds * 1000);
        PomeruSDK_CheckData::OnInit();
    }
    // The day states as one letter each: C checked, O checkable now, - not checkable.
    static std::string states() {
        std::string out;
        for (State s : PomeruSDK_CheckData::checkStatue)
            out += s == State::CHECKED ? 'C' : s == State::CHECKING ? 'O' : '-';
        return out;
    }
    bool warned() const { return !linesAtLeast(Level::Warning).empty(); }

    // The calendar turns at local midnight, so the zone has to be fixed. 23:30 and 00:10 in
    // Shanghai are 15:30 and 16:10 UTC: two days here, but one day in UTC.
    testing_support::TimeZoneScope zone_{"Asia/Shanghai"};
    platform::Device device_;
};

// One action at one time, in seconds. A check-in step moves the clock without loading again, which
// is what lets a scenario claim after midnight.
struct Step {
    std::int64_t at;
    bool checkin; // else a load
};

// The expected values describe the end of the last step only, except for events, which counts the
// check-ins of the whole run.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
    const char* states;
    int today;
    bool checked;
    const char* storedCount;
    int events;
};

// A full cycle: a load and a check-in at noon on each of seven days, the last at kNoon + 6 * kDay.
std::vector<Step> sevenDays() {
    std::vector<Step> steps;
    for (int i = 0; i < 7; ++i) {
        steps.push_back({kNoon + i * kDay, false});
        steps.push_back({kNoon + i * kDay, true});
    }
    return steps;
}

// The list is taken by value, so the extra step goes onto this call's own copy.
std::vector<Step> with(std::vector<Step> steps, Step last) {
    steps.push_back(last);
    return steps;
}

class CalendarScenario : public CheckDataTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(CalendarScenario, DayStatesAfterLoadsAndCheckins) {
    const Scenario& s = GetParam();
    for (const Step& step : s.steps) {
        if (step.checkin) {
            device_.pinWallClock(step.at * 1000);
            // Each check-in step in the table must succeed. Refused check-ins have their own test
            // below.
            EXPECT_TRUE(PomeruSDK_CheckData::Checkin());
        } else {
            loadAt(step.at);
        }
    }
    EXPECT_EQ(states(), s.states);
    EXPECT_EQ(PomeruSDK_CheckData::GetTodayNum(), s.today);
    EXPECT_EQ(PomeruSDK_CheckData::getTodayCheckIn(), s.checked);
    EXPECT_EQ(store_.getString(kCountKey), s.storedCount);
    EXPECT_EQ(raised, s.events);
    EXPECT_FALSE(warned());
}

// After seven claims, a load at 6 days and 11 hours is 23:00 on the seventh day, so all seven
// still show as checked. A load at 9 days falls on a later day and opens a new cycle: the stored
// count returns to 0, while the events stay at 7 because a load raises none.
INSTANTIATE_TEST_SUITE_P(
    CheckData, CalendarScenario,
    ::testing::Values(
        Scenario{"Fresh", {{kNoon, false}}, "O------", 1, false, "0", 0},
        Scenario{"Claimed", {{kNoon, false}, {kNoon, true}}, "C------", 1, true, "1", 1},
        Scenario{"NextLocalDay", {{kNoon, false}, {kNoon, true}, {kNoon + kDay, false}}, "CO-----", 2, false, "1", 1},
        // Missed days do not break the cycle.
        Scenario{
            "ThreeDayGap", {{kNoon, false}, {kNoon, true}, {kNoon + 3 * kDay, false}}, "CO-----", 2, false, "1", 1},
        Scenario{"SeventhThenSameDay", with(sevenDays(), {kNoon + 6 * kDay + 11 * kHour, false}), "CCCCCCC", 7, true,
                 "7", 7},
        Scenario{"SeventhThenLaterDay", with(sevenDays(), {kNoon + 9 * kDay, false}), "O------", 1, false, "0", 7},
        // Loaded at 23:30, claimed at 00:10: the load's day is the one checked, so the new day is offered.
        Scenario{
            "ClaimAfterMidnight",
            {{kNoon + 11 * kHour + 1800, false}, {kNoon + 12 * kHour + 600, true}, {kNoon + 12 * kHour + 900, false}},
            "CO-----",
            2,
            false,
            "1",
            1},
        // A clock set back is simply another day.
        Scenario{
            "ClockSetBack", {{kNoon, false}, {kNoon, true}, {kNoon - 2 * kDay, false}}, "CO-----", 2, false, "1", 1}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST_F(CheckDataTest, CheckinStoresTheLoadTimeAndASecondOneChangesNothing) {
    loadAt(kNoon + 11 * kHour + 1800);
    device_.pinWallClock((kNoon + 12 * kHour + 600) * 1000);
    ASSERT_TRUE(PomeruSDK_CheckData::Checkin());
    // The stored time is that of the load at 23:30, not of the claim at 00:10. With the later
    // time, the new day would count as already checked.
    EXPECT_EQ(store_.getString(kTimeKey), std::to_string(kNoon + 11 * kHour + 1800));
    EXPECT_FALSE(PomeruSDK_CheckData::Checkin());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(PomeruSDK_CheckData::checkCount, 1);
    EXPECT_EQ(store_.getString(kCountKey), "1");
    EXPECT_EQ(states(), "C------");
}

TEST_F(CheckDataTest, CheckinBeforeAnyLoadLoadsFirst) {
    store_.setString(kCountKey, "2");
    // Two days claimed, the last one yesterday. The load inside Checkin therefore makes day 3 the
    // open one, and the same call then claims it.
    store_.setString(kTimeKey, std::to_string(kNoon - kDay));
    ASSERT_TRUE(PomeruSDK_CheckData::Checkin());
    EXPECT_EQ(states(), "CCC----");
    EXPECT_EQ(PomeruSDK_CheckData::GetTodayNum(), 3);
    EXPECT_EQ(store_.getString(kCountKey), "3");
    EXPECT_EQ(store_.getString(kTimeKey), std::to_string(kNoon));
    EXPECT_FALSE(PomeruSDK_CheckData::Checkin());
}

TEST_F(CheckDataTest, FreshLoadCreatesBothEntriesUnderTheGamePrefix) {
    PomeruSDK_CheckData::OnInit();
    EXPECT_EQ(store_.getString(kCountKey), "0");
    EXPECT_EQ(store_.getString(kTimeKey), "-1");
    // -1 stands for never checked in, both as stored text and as the value read from it.
    EXPECT_EQ(PomeruSDK_CheckData::checkDataTimeStemp, -1);
    EXPECT_EQ(PomeruSDK_CheckData::todayTimeStemp, kNoon);
}

// The first two fields are the stored texts and the rest is what the load must make of them.
struct BadStored {
    const char* count;
    std::string time;
    const char* states;
    int checkCount;
    bool checked;
    std::int64_t readTime;
};

class BadStoredValues : public CheckDataTest, public ::testing::WithParamInterface<BadStored> {};

TEST_P(BadStoredValues, ReadAsTheNearestSoundValueWithAWarning) {
    const BadStored& c = GetParam();
    store_.setString(kCountKey, c.count);
    store_.setString(kTimeKey, c.time);
    PomeruSDK_CheckData::OnInit();
    EXPECT_TRUE(warned());
    EXPECT_EQ(states(), c.states);
    EXPECT_EQ(PomeruSDK_CheckData::checkCount, c.checkCount);
    EXPECT_EQ(PomeruSDK_CheckData::getTodayCheckIn(), c.checked);
    EXPECT_EQ(PomeruSDK_CheckData::checkDataTimeStemp, c.readTime);
    // The calendar still works: a day that is not checked can be.
    EXPECT_EQ(PomeruSDK_CheckData::Checkin(), !c.checked);
}

// 09:00 on the day of the pinned clock, so as a stored time it means today has already been
// claimed.
const std::string kThisMorning = std::to_string(kNoon - 3 * kHour);

// A count of 12 reads as 7. With a check-in this morning all seven days show as checked and
// another check-in is refused, while with one from yesterday the cycle starts over at 0. A bad
// time leaves a good count alone: 2 still gives two checked days, with the third open.
INSTANTIATE_TEST_SUITE_P(CheckData, BadStoredValues,
                         ::testing::Values( // A check-in this morning with no count left to show offers day 1 again.
                             BadStored{"-3", kThisMorning, "O------", 0, false, kNoon - 3 * kHour},
                             BadStored{"abc", "-1", "O------", 0, false, -1},
                             BadStored{"", "-1", "O------", 0, false, -1},
                             BadStored{"99999999999999999999", "-1", "O------", 0, false, -1},
                             // Above seven reads seven: all checked on the day of the last check-in, a new cycle after.
                             BadStored{"12", kThisMorning, "CCCCCCC", 7, true, kNoon - 3 * kHour},
                             BadStored{"12", std::to_string(kNoon - kDay), "O------", 0, false, kNoon - kDay},
                             // A time that is no integer or no readable date reads never.
                             BadStored{"2", "x", "CCO----", 2, false, -1},
                             BadStored{"2", "1e9", "CCO----", 2, false, -1},
                             BadStored{"2", "253402300800", "CCO----", 2, false, -1}));

} // namespace
