/*
 * Tests the SDK's time helpers against a pinned device clock and a chosen time zone, so results do
 * not depend on the machine or the moment. Tables of cases sit on both sides of each boundary:
 * half seconds, local midnight, the change to summer time, and the limits between units in
 * relative text. Stamps are in seconds while the device clock takes milliseconds. Bad input is
 * checked by the value returned and, in several tests, by the warning logged, which is why the log
 * is cleared before such cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/device/device.hpp"
#include "sdk/framework/PomeruSDK_TimeTool.hpp"
#include "sdk_fixture.hpp"
#include "support/time_zone.hpp"

using namespace pomeru;
using platform::log::Level;

namespace {

// Noon of 15 January 2026 in Shanghai.
constexpr std::int64_t kNow = 1'768'449'600;
// In seconds, and right for the days it is applied to here, none of which contains a clock change.
constexpr std::int64_t kDay = 86'400;

class TimeToolTest : public sdk_test::SdkWorldTest {
protected:
    TimeToolTest() {
        world_.setService<platform::Device>(&device_);
        pinSeconds(kNow);
        // Drops lines logged during setup, so `warned()` reports on the test's own calls.
        platform::log::clearRecent();
    }
    // `device_` is destroyed before the base class's world, so the world has to let go of the
    // pointer here.
    ~TimeToolTest() override { world_.clearService<platform::Device>(&device_); }

    // The device clock takes milliseconds, hence the factor of 1000.
    void pinSeconds(std::int64_t seconds) { device_.pinWallClock(seconds * 1000); }
    bool warned() const { return !linesAtLeast(Level::Warning).empty(); }

    // Local dates decide most results here, so the zone is fixed; tests that need another one
    // change it with `set`.
    testing_support::TimeZoneScope zone_{"Asia/Shanghai"};
    platform::Device device_;
};

// Halves go to the even neighbour: 1500 ms is 1.5 s and gives 2, while 2500 ms is 2.5 s and also
// gives 2. One millisecond more, 2501, gives 3. Negative times follow the same rule, so -1500
// gives -2.
TEST_F(TimeToolTest, TimeStampRoundsMillisecondsToTheEvenSecondAtAHalf) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1000, 1},
        {1499, 1},
        {1500, 2},
        {2500, 2},
        {2501, 3},
        {-500, 0},
        {-1500, -2},
        {-1501, -2},
        {0, 0},
        {1'768'449'600'500, 1'768'449'600},
        {1'768'449'601'500, 1'768'449'602},
    };
    for (const auto& [ms, seconds] : cases) {
        device_.pinWallClock(ms);
        EXPECT_EQ(PomeruSDK_TimeTool::GetTimeStamp(true), seconds) << ms;
        EXPECT_EQ(PomeruSDK_TimeTool::GetTimeStamp(false), ms);
    }
}

TEST_F(TimeToolTest, SameDayFollowsLocalMidnightSummerTimeIncluded) {
    struct Case {
        const char* zone;
        std::int64_t a, b;
        bool same;
    };
    // Local midnight: 25 December 2026 in Shanghai, 1 July 2026 in Berlin (summer time, 22:00 UTC).
    constexpr std::int64_t shanghai = 1'798'128'000;
    constexpr std::int64_t berlin = 1'782'856'800;
    // Midnight in Shanghai is 16:00 UTC, so its full-day case crosses a UTC midnight and would
    // fail if days were compared in UTC.
    const Case cases[] = {
        {"Asia/Shanghai", shanghai - 1, shanghai, false},
        {"Asia/Shanghai", shanghai, shanghai + kDay - 1, true},
        {"Asia/Shanghai", shanghai + kDay - 1, shanghai + kDay, false},
        {"Europe/Berlin", berlin - 1, berlin, false},
        {"Europe/Berlin", berlin, berlin + kDay - 1, true},
        // With the winter offset all year these two would fall on different days.
        {"Europe/Berlin", berlin, berlin + 2 * 3600, true},
        {"Europe/Berlin", berlin - 1800, berlin - 1, true},
        // A stamp no date can hold is never the same day.
        {"Asia/Shanghai", 1'000'000'000'000, 1'000'000'000'000, false},
    };
    for (const Case& c : cases) {
        zone_.set(c.zone);
        EXPECT_EQ(PomeruSDK_TimeTool::IsSameDay(c.a, c.b), c.same) << c.zone << " " << c.a << " " << c.b;
        // Swapping the stamps must not change the answer.
        EXPECT_EQ(PomeruSDK_TimeTool::IsSameDay(c.b, c.a), c.same);
    }
}

TEST_F(TimeToolTest, SameDayAgainstNowUsesTheDeviceClock) {
    // `kNow` is noon, so 12 hours back is exactly midnight and still the same day, and one second
    // earlier is not. Forward, the next midnight already belongs to the following day.
    EXPECT_TRUE(PomeruSDK_TimeTool::IsSameDay(kNow - 12 * 3600));
    EXPECT_FALSE(PomeruSDK_TimeTool::IsSameDay(kNow - 12 * 3600 - 1));
    EXPECT_TRUE(PomeruSDK_TimeTool::IsSameDay(kNow + 12 * 3600 - 1));
    EXPECT_FALSE(PomeruSDK_TimeTool::IsSameDay(kNow + 12 * 3600));
}

TEST_F(TimeToolTest, StampTextIsLocalOnTheTwelveHourClock) {
    struct Case {
        const char* zone;
        std::int64_t stamp;
        const char* text;
    };
    // The text carries no morning or afternoon mark: 15:04:05 reads 03:04:05, and midnight and
    // noon of one day give the same text.
    const Case cases[] = {
        {"Asia/Shanghai", 1'798'095'845, "2026-12-24 03:04:05"}, // 15:04:05
        {"Asia/Shanghai", 1'798'041'600, "2026-12-24 12:00:00"}, // midnight
        {"Asia/Shanghai", 1'798'084'800, "2026-12-24 12:00:00"}, // noon
        {"Asia/Shanghai", 1'798'041'600 + 3600 + 1, "2026-12-24 01:00:01"},
        // Either side of the change to summer time in Berlin: 01:59:59 is followed by 03:00:00.
        {"Europe/Berlin", 1'774'745'999, "2026-03-29 01:59:59"},
        {"Europe/Berlin", 1'774'746'000, "2026-03-29 03:00:00"},
        {"UTC0", 0, "1970-01-01 12:00:00"},
    };
    for (const Case& c : cases) {
        zone_.set(c.zone);
        EXPECT_EQ(PomeruSDK_TimeTool::NormalizeStrTimpstamp(c.stamp), c.text) << c.zone << " " << c.stamp;
    }
    EXPECT_FALSE(warned());
}

TEST_F(TimeToolTest, StampPastYear9999GivesAWarningAndNothing) {
    // 10^12 seconds lies around the year 33,658, which a four-digit year cannot show.
    EXPECT_EQ(PomeruSDK_TimeTool::NormalizeStrTimpstamp(1'000'000'000'000), "");
    EXPECT_TRUE(warned());
    // Each helper reports the unreadable stamp in its own return type: nullopt here, empty text
    // from the other two.
    EXPECT_EQ(PomeruSDK_TimeTool::NormalizeTimpstamp(1'000'000'000'000), std::nullopt);
    EXPECT_EQ(PomeruSDK_TimeTool::GetCurMonth("en", 1'000'000'000'000), "");
}

TEST_F(TimeToolTest, MonthNamesForChineseAndEnglishCulturesOnly) {
    constexpr std::int64_t march = 1'774'746'000;
    constexpr std::int64_t december = 1'798'095'845;
    struct Case {
        const char* culture;
        std::int64_t stamp;
        const char* text;
        bool warns;
    };
    // The language part of the culture decides, whatever its case or region: "EN-GB" gives "Mar"
    // and "zh-CN" gives "12月". A lone "z" is not enough to match.
    const Case cases[] = {
        {"zh", march, "3月", false},
        {"zh-CN", december, "12月", false},
        {"ZH", march, "3月", false},
        {"en", march, "Mar", false},
        {"en-us", december, "Dec", false},
        {"EN-GB", march, "Mar", false},
        {"fr", march, "", true},
        {"", march, "", true},
        {"z", march, "", true},
        {"de-DE", december, "", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a warning from an earlier culture would count against the next
        // one.
        platform::log::clearRecent();
        EXPECT_EQ(PomeruSDK_TimeTool::GetCurMonth(c.culture, c.stamp), c.text) << c.culture;
        EXPECT_EQ(warned(), c.warns) << c.culture;
    }
}

TEST_F(TimeToolTest, RelativeTextTakesTheFirstRuleThatHolds) {
    struct Case {
        // How far the clock is moved past the stamp; a negative value puts the stamp in the
        // future.
        std::int64_t agoMs;
        const char* text;
    };
    // A larger unit applies once its length is exceeded, not when it is reached: exactly one day
    // reads as 24 hours, and exactly one hour as 60 minutes. Counts are cut, not rounded, so a day
    // and a half is 1 day. Anything under a second, and any future stamp, reads as 1 second.
    const Case cases[] = {
        {100 * kDay * 1000, "3个月前"},
        {61 * kDay * 1000, "2个月前"},
        {31 * kDay * 1000, "1个月前"},
        {15 * kDay * 1000, "2周前"},
        {8 * kDay * 1000, "1周前"},
        {kDay * 1500, "1天前"},
        {kDay * 1000, "24小时前"},
        {3600 * 1000, "60分钟前"},
        {(30 * 60 + 1) * 1000, "30分钟前"},
        {90 * 1000, "1分钟前"},
        {59 * 1000, "59秒前"},
        {1000, "1秒前"},
        {500, "1秒前"},
        {0, "1秒前"},
        {-3600 * 1000, "1秒前"},
    };
    for (const Case& c : cases) {
        device_.pinWallClock(kNow * 1000 + c.agoMs);
        EXPECT_EQ(PomeruSDK_TimeTool::DateStringFromNow(std::to_string(kNow)), c.text) << c.agoMs;
    }
}

// The whole text must be a decimal integer: a sign, space, fraction or exponent gives empty text
// and a warning. The twenty-digit case is too large for 64 bits.
TEST_F(TimeToolTest, RelativeTextReadsWholeSecondsStrictly) {
    pinSeconds(kNow + 90);
    EXPECT_EQ(PomeruSDK_TimeTool::DateStringFromNow("1768449600"), "1分钟前");
    // A stamp of 10^12 s lies past year 9999; others are no decimal integer of seconds at all.
    for (const char* bad : {"abc", "", "-", "+1768449600", " 1768449600", "1768449600 ", "1.5", "1e9", "0x10",
                            "99999999999999999999", "1000000000000"}) {
        platform::log::clearRecent();
        EXPECT_EQ(PomeruSDK_TimeTool::DateStringFromNow(bad), "") << bad;
        EXPECT_TRUE(warned()) << bad;
    }
}

TEST_F(TimeToolTest, DistanceFromNowInEachUnit) {
    using Unit = PomeruSDK_TimeUnit;
    struct Case {
        std::int64_t moment;
        Unit unit;
        // For days, true counts local midnights crossed, and false gives elapsed time as a
        // fraction.
        bool direct;
        double value;
    };
    // Years and months are calendar differences without a sign: 20 November to 15 January is 56
    // days but 2 months, and a date next year gives 1, not -1. The smaller units keep the sign,
    // negative for the future, so two hours ahead is -2. With `direct`, 13 hours ago counts as 1
    // day because midnight lies between, while 11 hours ago counts as 0. An unreadable moment or
    // an unknown unit gives 0.
    const Case cases[] = {
        {1'717'171'200, Unit::year, false, 2},        // June 2024
        {kNow + 400 * kDay, Unit::year, false, 1},    // next year
        {1'763'596'800, Unit::month, false, 2},       // November 2025 to January 2026
        {kNow - 13 * 3600 + 60, Unit::day, true, 1},  // 23:01 yesterday
        {kNow + 12 * 3600 + 60, Unit::day, true, -1}, // 00:01 tomorrow
        {kNow - 11 * 3600, Unit::day, true, 0},       {kNow - 36 * 3600, Unit::day, false, 1.5},
        {kNow + 2 * 3600, Unit::hour, false, -2},     {kNow - 90, Unit::minute, false, 1.5},
        {kNow - 90, Unit::second, false, 90},         {1'000'000'000'000, Unit::second, false, 0}, // unreadable
        {kNow - 90, static_cast<Unit>(9), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PomeruSDK_TimeTool::DateFloatFromNow(c.moment, c.unit, c.direct), c.value)
            << c.moment << " unit " << static_cast<int>(c.unit);
    }
}

} // namespace
