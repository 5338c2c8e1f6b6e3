/*
 * Answers a game's questions about language, screen and time, and records its haptic requests. An
 * explicit language or a pinned clock wins over the environment and the system clock. Seconds and
 * the time-zone offset are both derived from wallClockMilliseconds, so pinning the clock moves
 * them together, while localDateTime works only on the moment it is given.
 */
#include "platform/device/device.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

// An environment variable that is set to something; empty values count as unset.
std::optional<std::string_view> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    // The view points into the environment's own storage, so it has to be used before the variable
    // changes.
    return std::string_view(value);
}

} // namespace

std::string_view Device::languageForLocale(std::string_view locale) {
    return startsWithNoCase(locale, "zh") ? kLanguageChineseSimplified : kLanguageEnglish;
}

std::string Device::systemLanguage() const {
    if (languageOverride_) return *languageOverride_;
    // The first variable with a value settles the matter: with LC_ALL=C and LANG=zh_CN.UTF-8 the
    // answer is English.
    for (const char* name : {"LC_ALL", "LANG"}) {
        if (auto value = environmentValue(name)) return std::string(languageForLocale(*value));
    }
    return std::string(kLanguageEnglish);
}

bool Device::setLanguageOverride(std::string_view code) {
    // With the length fixed at two, the prefix test becomes a full comparison: "ZH" is accepted,
    // "zh_CN" is not.
    if (code.size() == 2 && startsWithNoCase(code, "zh")) {
        languageOverride_ = std::string(kLanguageChineseSimplified);
        return true;
    }
    if (code.size() == 2 && startsWithNoCase(code, "en")) {
        languageOverride_ = std::string(kLanguageEnglish);
        return true;
    }
    log::warn("device: unknown language '{}' (expected zh or en), keeping the current choice", code);
    return false;
}

void Device::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warn("device: screen size {}x{} ignored", width, height);
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void Device::setSafeAreaInsets(Insets insets) {
    safeArea_ = {std::max(insets.left, 0), std::max(insets.right, 0), std::max(insets.bottom, 0),
                 std::max(insets.top, 0)};
}

void Device::hapticLight() {
    ++hapticCount_;
    log::info("device: light haptic");
}

void Device::vibrate(int milliseconds) {
    // An ignored request leaves both the counter and the last duration untouched.
    if (milliseconds <= 0) return;
    ++vibrationCount_;
    lastVibrationMs_ = milliseconds;
    log::info("device: vibrate {} ms", milliseconds);
}

std::int64_t Device::wallClockSeconds() const {
    // Plain division would round toward zero. Here -1 gives -((1 + 999) / 1000) = -1, -1000 also
    // gives -1, and -1001 gives -2.
    std::int64_t ms = wallClockMilliseconds();
    // Floor, so that times before 1970 still fall in the right second.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int64_t Device::wallClockMilliseconds() const {
    return pinnedWallClock_ ? *pinnedWallClock_ : WallClock::nowMilliseconds();
}

void Device::pinWallClock(std::optional<std::int64_t> milliseconds) {
    pinnedWallClock_ = milliseconds;
}

std::optional<LocalDateTime> Device::localDateTime(std::int64_t unixSeconds) {
    // 0001-01-01 and 9999-12-31 23:59:59 UTC, widened by a day each way for the zone's offset; the year check below
    // decides.
    constexpr std::int64_t kEarliest = -62135596800 - 86400;
    constexpr std::int64_t kLatest = 253402300799 + 86400;
    if (unixSeconds < kEarliest || unixSeconds > kLatest) return std::nullopt;
    tzset();
    auto moment = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    LocalDateTime out;
    // std::tm counts years from 1900 and months from 0.
    out.year = local.tm_year + 1900;
    // The widened bounds admit moments whose local year is 0 or 10000; they are turned away here.
    if (out.year < 1 || out.year > 9999) return std::nullopt;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    out.daylightSaving = local.tm_isdst > 0;
    return out;
}

int Device::timeZoneOffsetMinutes() const {
    tzset(); // localtime_r need not look at TZ again by itself
    // Uses the pinned time if there is one, so the offset matches the season of that moment rather
    // than today's.
    auto now = static_cast<std::time_t>(wallClockSeconds());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        log::warn("device: local time unavailable, assuming UTC");
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff / 60);
}

} // namespace platform
