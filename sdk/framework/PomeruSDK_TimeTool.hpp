// Unix time stamps, their local calendar reading and relative-time texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/device.hpp"

namespace pomeru {

enum class PomeruSDK_TimeUnit { year = 0, month = 1, day = 2, hour = 3, minute = 4, second = 5 };

// Every stamp is read on the local calendar through the platform's time-zone data with the offset in force at that
// moment (summer time included); spans between stamps are true elapsed seconds. A stamp the platform cannot read
// (outside the years 1 to 9999) gives a warning and an empty text, false or 0.
struct PomeruSDK_TimeTool {
    // Now, universal time since 1970: seconds when `bflag`, else milliseconds; the nearest whole unit, a half going
    // to the even neighbour. Read from the bound world's device clock (which tests and the driver may pin), else the
    // system's.
    static std::int64_t GetTimeStamp(bool bflag);

    // The local date and time of a stamp in seconds; none (with a warning) when unreadable.
    static std::optional<platform::LocalDateTime> NormalizeTimpstamp(std::int64_t timpStamp);
    // The same as "yyyy-MM-dd hh:mm:ss", the hour on the 12-hour clock (01 to 12) without an AM or PM marker.
    static std::string NormalizeStrTimpstamp(std::int64_t timpStamp);
    // The abbreviated local month: "3月" for a culture "zh…", "Mar" for "en…" (any case); any other culture gives
    // a warning and "".
    static std::string GetCurMonth(std::string_view langue, std::int64_t timpStamp);

    // Whether both stamps (seconds) fall on the same local year, month and day; false when either is unreadable.
    static bool IsSameDay(std::int64_t timpStamp1, std::int64_t timpStamp2);
    // The same against now.
    static bool IsSameDay(std::int64_t timpStamp1);

    // A Chinese relative-time text ("3个月前" … "5秒前", "1秒前" for under a second or the future) for a stamp
    // given as decimal text of whole seconds (an optional "-", digits only); anything else: a warning and "".
    static std::string DateStringFromNow(std::string_view dt);
    // The distance from the moment `dt` (seconds) to now: whole years or months between the local dates (absolute),
    // calendar days between the local dates with `isDirect` (negative for a later date), else the elapsed span in
    // days, hours, minutes or seconds with fractions (negative for the future).
    static double DateFloatFromNow(std::int64_t dt, PomeruSDK_TimeUnit returnType, bool isDirect);

    // Strictly a decimal 64-bit integer: an optional "-" and digits, nothing else.
    static std::optional<std::int64_t> ParseStamp(std::string_view text);
    // Days since 1970-01-01 of a calendar date (proleptic Gregorian).
    static std::int64_t DaysFromCivil(int year, int month, int day);
};

} // namespace pomeru
