// The check-in calendar as the controller's offer and the check-in screen use it: one place to rewire when the SDK's
// calendar data comes.
#pragma once

#include <string_view>
#include <vector>

namespace zintar::checkin {

// A day of the seven-day cycle: checked, today's and checkable, not (yet) checkable.
enum class DayState : int { CHECKED = 0, CHECKING = 1, UN_CHECK = 2 };

// The event raised after a check-in.
inline constexpr std::string_view kOnCheckIn = "ON_CHECK_IN";

// Loads the calendar for the current time.
void OnInit();
// Today is checked.
bool isCheckToday();
// The seven day states, day 1 first, as of the last load.
std::vector<DayState> checkStatue();
// Today's day number in the cycle (1 to 7).
int GetTodayNum();
// Checks today in; false when it already was.
bool Checkin();

} // namespace zintar::checkin
