/*
 * Answers calendar queries from a single flag: Checkin sets it, forget clears it, and the day list
 * is derived from it at each call.
 */
#include "board/checkin_calendar.hpp"

#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace zintar::checkin {

// Stand-in until the SDK's calendar data comes: one unsaved day, checkable once per run.
namespace {
bool checkedThisRun = false;
void forget() {
    checkedThisRun = false;
}
} // namespace

void OnInit() {
    pomeru::registerStaticReset(&forget);
    platform::log::info("------sdk: check-in calendar loads itself (not built yet)");
}

bool isCheckToday() {
    return checkedThisRun;
}

std::vector<DayState> checkStatue() {
    // Before a check-in the list is CHECKING followed by six UN_CHECK; afterwards only the first
    // entry changes, to CHECKED.
    std::vector<DayState> days(7, DayState::UN_CHECK);
    days[0] = checkedThisRun ? DayState::CHECKED : DayState::CHECKING;
    return days;
}

int GetTodayNum() {
    return 1;
}

bool Checkin() {
    pomeru::registerStaticReset(&forget);
    if (checkedThisRun) return false;
    // Set before the event goes out, so listeners asking isCheckToday already get true.
    checkedThisRun = true;
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(kOnCheckIn);
    return true;
}

} // namespace zintar::checkin
