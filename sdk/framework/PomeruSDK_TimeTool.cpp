/*
 * Reads Unix time stamps on the local calendar and turns the time elapsed since them into numbers
 * or Chinese texts. The public functions keep no state here; the current time comes from one
 * helper that prefers the bound world's device clock. Stamps passed in count whole seconds, while
 * the clock delivers milliseconds, so now is either rounded to a second for calendar comparisons
 * or kept as a fraction for elapsed spans. Calendar readings go through one conversion that yields
 * nothing for an unreadable stamp, and its callers turn that into an empty text, false or 0.
 */
#include "sdk/framework/PomeruSDK_TimeTool.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using platform::LocalDateTime;

namespace {

// The bound world's device clock comes first, so a pinned clock governs the results here; the
// system clock serves when there is no world or it has no device service.
std::int64_t nowMilliseconds() {
    if (platform::World* world = sdkWorld()) {
        if (auto* device = world->service<platform::Device>()) return device->wallClockMilliseconds();
    }
    return platform::WallClock::nowMilliseconds();
}

// Only `text` is folded to lower case, and only its ASCII letters, so `prefix` must be given in
// lower case. "ZH-cn" matches "zh"; a text shorter than the prefix never does.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Elapsed seconds from `stamp` to now (in doubles: no integer overflow whatever the clock says).
double secondsSince(std::int64_t stamp) {
    // The milliseconds survive as a fraction: a clock at 12500 ms and a stamp of 12 give 0.5. A
    // stamp ahead of the clock gives a negative result.
    return static_cast<double>(nowMilliseconds()) / 1000.0 - static_cast<double>(stamp);
}

// Cuts the fraction off instead of rounding, so 2.9 days read as "2天前".
std::string withCount(double total, std::string_view unit) {
    return std::to_string(static_cast<std::int64_t>(std::floor(total))) + std::string(unit);
}

} // namespace

std::int64_t PomeruSDK_TimeTool::GetTimeStamp(bool bflag) {
    const std::int64_t ms = nowMilliseconds();
    if (!bflag) return ms;
    // Floor division, then the remainder decides; exactly half a second goes to the even second.
    std::int64_t seconds = ms / 1000;
    // Division truncates towards zero, so a negative time leaves a negative remainder that must be
    // carried: -1500 ms gives -1 and -500, corrected to -2 and 500.
    std::int64_t rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    // 2500 ms stays at 2, 3500 ms goes up to 4. The test against 0 also holds for negative odd
    // seconds, whose remainder is -1.
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) ++seconds;
    return seconds;
}

std::optional<LocalDateTime> PomeruSDK_TimeTool::NormalizeTimpstamp(std::int64_t timpStamp) {
    std::optional<LocalDateTime> local = platform::Device::localDateTime(timpStamp);
    if (!local) platform::log::warn("PomeruSDK_TimeTool: time stamp {} is outside the readable dates", timpStamp);
    return local;
}

std::string PomeruSDK_TimeTool::NormalizeStrTimpstamp(std::int64_t timpStamp) {
    std::optional<LocalDateTime> t = NormalizeTimpstamp(timpStamp);
    if (!t) return {};
    // Hours 0 and 12 both become 12, and 13 becomes 1.
    const int hour12 = t->hour % 12 == 0 ? 12 : t->hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, hour12, t->minute,
                  t->second);
    return text;
}

std::string PomeruSDK_TimeTool::GetCurMonth(std::string_view langue, std::int64_t timpStamp) {
    static constexpr const char* kEnglish[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The culture is settled before the stamp is read, so an unknown culture gives its own warning
    // and no second one about the stamp.
    const bool chinese = startsWithNoCase(langue, "zh");
    if (!chinese && !startsWithNoCase(langue, "en")) {
        platform::log::warn("PomeruSDK_TimeTool.GetCurMonth: unknown culture \"{}\"", langue);
        return {};
    }
    std::optional<LocalDateTime> t = NormalizeTimpstamp(timpStamp);
    if (!t) return {};
    return chinese ? std::to_string(t->month) + "月" : std::string(kEnglish[t->month - 1]);
}

bool PomeruSDK_TimeTool::IsSameDay(std::int64_t timpStamp1, std::int64_t timpStamp2) {
    std::optional<LocalDateTime> a = NormalizeTimpstamp(timpStamp1);
    std::optional<LocalDateTime> b = NormalizeTimpstamp(timpStamp2);
    return a && b && a->year == b->year && a->month == b->month && a->day == b->day;
}

bool PomeruSDK_TimeTool::IsSameDay(std::int64_t timpStamp1) {
    // The calendar reading takes seconds, so now must be asked for in seconds too.
    return IsSameDay(timpStamp1, GetTimeStamp(true));
}

std::optional<std::int64_t> PomeruSDK_TimeTool::ParseStamp(std::string_view text) {
    std::string_view digits = text;
    // The sign is set aside only for the digit check; the conversion below reads the whole text,
    // sign included. A lone "-" leaves nothing and is refused, as are "+5" and " 5".
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone are not enough: a number beyond 64 bits passes the loop above and is refused
    // here by the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t PomeruSDK_TimeTool::DaysFromCivil(int year, int month, int day) {
    // Days since 1970-01-01 in the proleptic Gregorian calendar, counting years from March.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years as well, so that the year within the 400-year era stays
    // between 0 and 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Starting the year in March puts the leap day last, so it shifts no other month: 1 March is
    // day 0 and 1 January is day 306.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y is 1969, the
    // era 4 and the year in it 369, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string PomeruSDK_TimeTool::DateStringFromNow(std::string_view dt) {
    std::optional<std::int64_t> stamp = ParseStamp(dt);
    if (!stamp) {
        platform::log::warn("PomeruSDK_TimeTool.DateStringFromNow: \"{}\" is not a decimal time stamp", dt);
        return {};
    }
    // Only the readability matters here; the text itself comes from elapsed seconds, not from
    // calendar dates.
    if (!NormalizeTimpstamp(*stamp)) return {};
    const double seconds = secondsSince(*stamp);
    const double days = seconds / 86400.0;
    const double hours = seconds / 3600.0;
    const double minutes = seconds / 60.0;
    // The tests run from the longest span down and are strict, so an exact limit falls to the next
    // smaller unit: 3600 seconds read as "60分钟前", 86400 as "24小时前".
    if (days > 90) return "3个月前";
    if (days > 60) return "2个月前";
    if (days > 30) return "1个月前";
    if (days > 14) return "2周前";
    if (days > 7) return "1周前";
    if (days > 1) return withCount(days, "天前");
    if (hours > 1) return withCount(hours, "小时前");
    if (minutes > 1) return withCount(minutes, "分钟前");
    if (seconds >= 1) return withCount(seconds, "秒前");
    return "1秒前";
}

double PomeruSDK_TimeTool::DateFloatFromNow(std::int64_t dt, PomeruSDK_TimeUnit returnType, bool isDirect) {
    std::optional<LocalDateTime> moment = NormalizeTimpstamp(dt);
    if (!moment) return 0;
    // The calendar units compare local dates read from this rounded now, while the fractional
    // units use the unrounded span below.
    const std::int64_t nowSeconds = GetTimeStamp(true);
    std::optional<LocalDateTime> now = NormalizeTimpstamp(nowSeconds);
    if (!now) return 0;
    const double seconds = secondsSince(dt);
    switch (returnType) {
    // Only the year numbers count: 31 December to 1 January is already 1.
    case PomeruSDK_TimeUnit::year: return std::abs(now->year - moment->year);
    case PomeruSDK_TimeUnit::month:
        // Counting months from year 0 carries across a year's end: December 2023 to January 2024
        // is 24289 - 24288 = 1.
        return std::abs((now->year * 12 + now->month) - (moment->year * 12 + moment->month));
    case PomeruSDK_TimeUnit::day:
        if (isDirect) {
            // Subtracting day numbers ignores the time of day, so 23:59 to 00:01 the next day is
            // 1, and a summer-time change between the dates does not alter the count.
            return static_cast<double>(DaysFromCivil(now->year, now->month, now->day) -
                                       DaysFromCivil(moment->year, moment->month, moment->day));
        }
        return seconds / 86400.0;
    case PomeruSDK_TimeUnit::hour: return seconds / 3600.0;
    case PomeruSDK_TimeUnit::minute: return seconds / 60.0;
    case PomeruSDK_TimeUnit::second: return seconds;
    }
    return 0;
}

} // namespace pomeru
