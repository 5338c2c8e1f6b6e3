#pragma once
// What the game asks of the device: language, platform, screen size, haptics, clocks and time zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A moment read on the local calendar and clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int utcOffsetSeconds = 0; // east positive, summer time included
    bool daylightSaving = false;
    bool operator==(const LocalDateTime&) const = default;
};

inline constexpr std::string_view kLanguageEnglish = "English";
inline constexpr std::string_view kLanguageChineseSimplified = "ChineseSimplified";

class Device {
public:
    // The language named by an explicit choice (the --lang option), else by LC_ALL, then LANG.
    std::string systemLanguage() const;
    // "zh" or "en" (any case); anything else is refused with a warning and leaves the override as it was.
    bool setLanguageOverride(std::string_view code);
    void clearLanguageOverride() { languageOverride_.reset(); }
    // Language for a locale value such as "zh_CN.UTF-8": Chinese for "zh...", English for anything else.
    static std::string_view languageForLocale(std::string_view locale);

    // "Linux" on desktop; hosts on other systems set their own name.
    const std::string& platformName() const { return platformName_; }
    void setPlatformName(std::string name) { platformName_ = std::move(name); }

    // Screen size in pixels, set by the window runner; sizes that are not positive are ignored.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    // Pixels along each edge of the screen that rounded corners, a notch or the system's bars may cover (none on
    // desktop unless set); negative values count as 0.
    struct Insets {
        int left = 0, right = 0, bottom = 0, top = 0;
        bool operator==(const Insets&) const = default;
    };
    const Insets& safeAreaInsets() const { return safeArea_; }
    void setSafeAreaInsets(Insets insets);

    // Desktop stand-ins for haptics: a log line and counters.
    void hapticLight();
    // Durations that are not positive are ignored.
    void vibrate(int milliseconds);
    int hapticCount() const { return hapticCount_; }
    int vibrationCount() const { return vibrationCount_; }
    int lastVibrationMs() const { return lastVibrationMs_; }

    // Unix time: the system's, or the pinned one.
    std::int64_t wallClockSeconds() const;
    std::int64_t wallClockMilliseconds() const;
    // Pins the wall clock at `milliseconds` (tests, the driver's `clock set`, --clock); std::nullopt: the system's.
    void pinWallClock(std::optional<std::int64_t> milliseconds);
    // Offset of local time from UTC at the wall clock's time, in minutes (east positive); follows changes of TZ.
    int timeZoneOffsetMinutes() const;
    // The local date and time of a Unix time through the system's time-zone data (TZ, summer time included), with
    // the offset in force at that moment; none for a moment outside the years 1 to 9999 or one the system cannot
    // read. Follows changes of TZ.
    static std::optional<LocalDateTime> localDateTime(std::int64_t unixSeconds);

private:
    std::optional<std::string> languageOverride_;
    std::string platformName_ = "Linux";
    std::optional<std::int64_t> pinnedWallClock_;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    Insets safeArea_;
    int hapticCount_ = 0;
    int vibrationCount_ = 0;
    int lastVibrationMs_ = 0;
};

} // namespace platform
