/*
 * Checks what Device reports about language, time zone, screen, haptics and wall clock. The
 * language and zone tests change process-wide environment variables, so they go through a fixture
 * whose set() remembers the first value it replaces and whose TearDown puts it back. Zone tests
 * call set() with TZ and then ask Device, which must notice the new zone by itself, as set() does
 * not call tzset. The remaining tests work on Device state alone.
 */
#include "platform/device/device.hpp"

#include "platform/core/clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace platform {
namespace {

// Saves and restores the environment variables a test changes.
class EnvironmentTest : public ::testing::Test {
protected:
    // Null in saved_ means the variable did not exist, so it is removed rather than set to an
    // empty string. The C library caches the zone, hence the tzset once TZ may have changed back;
    // without it later tests could run in this test's zone.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
    }

    // Saves a name just once: in a loop that sets TZ six times, later calls would otherwise save
    // the previous row's zone and TearDown would restore that.
    void set(const std::string& name, std::optional<std::string> value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

using LanguageTest = EnvironmentTest;

TEST_F(LanguageTest, OverrideThenLcAllThenLang) {
    struct Case {
        std::optional<std::string> override;
        std::optional<std::string> lcAll;
        std::optional<std::string> lang;
        std::string_view expected;
    };
    // Precedence runs override, non-empty LC_ALL, LANG. With LC_ALL en_GB and LANG zh_CN the
    // answer is English, since LC_ALL decides before LANG; German and the C locale fall back to
    // English.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, kLanguageEnglish},
        {std::nullopt, std::nullopt, "zh_CN.UTF-8", kLanguageChineseSimplified},
        {std::nullopt, std::nullopt, "en_US.UTF-8", kLanguageEnglish},
        {std::nullopt, std::nullopt, "C", kLanguageEnglish},
        {std::nullopt, "en_GB.UTF-8", "zh_CN.UTF-8", kLanguageEnglish},
        {std::nullopt, "zh_TW", "en_US", kLanguageChineseSimplified},
        {std::nullopt, "", "zh_CN", kLanguageChineseSimplified}, // an empty LC_ALL does not count
        {std::nullopt, "de_DE", std::nullopt, kLanguageEnglish},
        {"en", "zh_CN", "zh_CN", kLanguageEnglish},
        {"zh", std::nullopt, "en_US", kLanguageChineseSimplified},
        {"ZH", std::nullopt, std::nullopt, kLanguageChineseSimplified},
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LANG", c.lang);
        // A fresh Device for each row, so an override accepted in one row cannot reach the next.
        Device device;
        if (c.override) {
            ASSERT_TRUE(device.setLanguageOverride(*c.override));
        }
        EXPECT_EQ(device.systemLanguage(), c.expected) << "override " << c.override.value_or("-") << ", LC_ALL "
                                                       << c.lcAll.value_or("-") << ", LANG " << c.lang.value_or("-");
    }
}

TEST_F(LanguageTest, UnknownOverrideKeepsPreviousChoice) {
    set("LC_ALL", std::nullopt);
    set("LANG", "zh_CN.UTF-8");
    Device device;
    // The whole code has to match, so zhx fails though it starts with zh. With no override
    // accepted yet, LANG still decides; below, a rejected fr leaves en in force.
    for (const char* bad : {"fr", "", "zhx", "english"}) EXPECT_FALSE(device.setLanguageOverride(bad)) << bad;
    EXPECT_EQ(device.systemLanguage(), kLanguageChineseSimplified);

    ASSERT_TRUE(device.setLanguageOverride("en"));
    EXPECT_FALSE(device.setLanguageOverride("fr"));
    EXPECT_EQ(device.systemLanguage(), kLanguageEnglish);
    device.clearLanguageOverride();
    EXPECT_EQ(device.systemLanguage(), kLanguageChineseSimplified);
}

using TimeZoneTest = EnvironmentTest;

// POSIX counts these offsets west of UTC, the reverse of the result: CST-8 is eight hours east, 8
// * 60 = 480, and EST5 is -300.
TEST_F(TimeZoneTest, OffsetFollowsTz) {
    // POSIX zone strings without daylight saving, so the answer does not depend on the date or on tzdata.
    const std::pair<const char*, int> cases[] = {
        {"UTC0", 0}, {"CST-8", 480}, {"EST5", -300}, {"IST-5:30", 330}, {"NPT-5:45", 345}, {"HST10", -600},
    };
    Device device;
    for (const auto& [zone, minutes] : cases) {
        set("TZ", zone);
        EXPECT_EQ(device.timeZoneOffsetMinutes(), minutes) << zone;
    }
}

// Expected values end with the offset in seconds and the summer time flag. 1'798'128'000 is 16:00
// UTC on 24 December 2026, and eight hours more give midnight on the 25th in Shanghai.
TEST_F(TimeZoneTest, LocalDateTimeReadsTheZoneDataAtThatMoment) {
    struct Case {
        const char* zone;
        std::int64_t unixSeconds;
        LocalDateTime expected;
    };
    const Case cases[] = {
        {"Asia/Shanghai", 1'798'128'000, {2026, 12, 25, 0, 0, 0, 8 * 3600, false}},
        // Summer time: local midnight is 22:00 UTC, not 23:00.
        {"Europe/Berlin", 1'782'856'800, {2026, 7, 1, 0, 0, 0, 2 * 3600, true}},
        {"Europe/Berlin", 1'782'856'799, {2026, 6, 30, 23, 59, 59, 2 * 3600, true}},
        // Either side of the change to summer time (02:00 becomes 03:00).
        {"Europe/Berlin", 1'774'745'999, {2026, 3, 29, 1, 59, 59, 3600, false}},
        {"Europe/Berlin", 1'774'746'000, {2026, 3, 29, 3, 0, 0, 2 * 3600, true}},
        {"UTC0", 253'402'300'799, {9999, 12, 31, 23, 59, 59, 0, false}},
        {"UTC0", -62'135'596'800, {1, 1, 1, 0, 0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        set("TZ", c.zone);
        EXPECT_EQ(Device::localDateTime(c.unixSeconds), c.expected) << c.zone << " " << c.unixSeconds;
    }
}

TEST_F(TimeZoneTest, LocalDateTimeOutsideYearsOneTo9999IsNone) {
    set("TZ", "UTC0");
    // One second past 9999-12-31 23:59:59 UTC, then one second before year 1 begins.
    EXPECT_EQ(Device::localDateTime(253'402'300'800), std::nullopt);
    EXPECT_EQ(Device::localDateTime(-62'135'596'801), std::nullopt);
    EXPECT_EQ(Device::localDateTime(1'000'000'000'000), std::nullopt);
    EXPECT_EQ(Device::localDateTime(std::numeric_limits<std::int64_t>::max()), std::nullopt);
    EXPECT_EQ(Device::localDateTime(std::numeric_limits<std::int64_t>::min()), std::nullopt);
    // East of UTC the last UTC second is already in year 10000.
    set("TZ", "Asia/Shanghai");
    EXPECT_EQ(Device::localDateTime(253'402'300'799), std::nullopt);
    // Taking off Shanghai's eight hours lands on the last local second of 9999, which is still in
    // range.
    EXPECT_NE(Device::localDateTime(253'402'300'799 - 8 * 3600), std::nullopt);
}

TEST_F(TimeZoneTest, SystemZoneIsPlausible) {
    set("TZ", std::nullopt);
    int minutes = Device().timeZoneOffsetMinutes();
    EXPECT_GE(minutes, -12 * 60);
    EXPECT_LE(minutes, 14 * 60);
    EXPECT_EQ(minutes % 15, 0);
}

TEST(DeviceTest, ScreenSizeIgnoresNonPositiveSizes) {
    Device device;
    EXPECT_EQ(device.screenWidth(), 540);
    EXPECT_EQ(device.screenHeight(), 960);
    device.setScreenSize(1080, 1920);
    // A size with one bad side is dropped whole: neither 800 is kept.
    device.setScreenSize(0, 800);
    device.setScreenSize(800, -1);
    EXPECT_EQ(device.screenWidth(), 1080);
    EXPECT_EQ(device.screenHeight(), 1920);
}

TEST(DeviceTest, HapticsAreCountedAndEmptyVibrationsIgnored) {
    Device device;
    device.hapticLight();
    device.hapticLight();
    device.vibrate(40);
    device.vibrate(0);
    device.vibrate(-5);
    EXPECT_EQ(device.hapticCount(), 2);
    EXPECT_EQ(device.vibrationCount(), 1);
    EXPECT_EQ(device.lastVibrationMs(), 40);
}

TEST(DeviceTest, WallClockFollowsPinnedClock) {
    Device device;
    device.pinWallClock(1'700'000'123'456);
    EXPECT_EQ(device.wallClockMilliseconds(), 1'700'000'123'456);
    EXPECT_EQ(device.wallClockSeconds(), 1'700'000'123);
    device.pinWallClock(-1'500);
    // Seconds round down, not towards zero: -1.5 s becomes -2, where plain integer division would
    // give -1.
    EXPECT_EQ(device.wallClockSeconds(), -2);
    device.pinWallClock(std::nullopt);
    EXPECT_GT(device.wallClockSeconds(), 1'700'000'000);
    // Pinning one device leaves another on the system clock.
    Device other;
    device.pinWallClock(0);
    EXPECT_GT(other.wallClockSeconds(), 1'700'000'000);
}

} // namespace
} // namespace platform
