// The seven-day check-in calendar: a cycle advances one day per check-in (missed days do not break it) and starts
// again at day 1 on the first calendar day after its seventh check-in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sdk/framework/PomeruSDK_EventNames.hpp"

namespace pomeru {

enum class PomeruSDK_CHECK_IN_STATE : std::int32_t {
    CHECKED = 0,  // the day has been checked
    CHECKING = 1, // today's day, checkable now
    UN_CHECK = 2, // not (yet) checkable
};

// Process-wide state, kept in typed storage with the game-name prefix as decimal texts. Frame thread only.
class PomeruSDK_CheckData {
public:
    // Raised without argument after a successful check-in.
    static constexpr std::string_view ON_CHECK_IN = event_names::kOnCheckIn;
    static constexpr std::string_view checkDataTimeStempSaveKEY = "checkinData_checkDateSign";
    static constexpr std::string_view checkCountSaveKey = "checkinData_checkCount";
    static constexpr int kDays = 7;

    // The seven day states, day 1 first; rebuilt by every load.
    static inline std::vector<PomeruSDK_CHECK_IN_STATE> checkStatue;
    // Check-ins of the current cycle, 0 to 7.
    static inline std::int32_t checkCount = 0;
    // Time of the last check-in, Unix seconds; -1: never.
    static inline std::int64_t checkDataTimeStemp = -1;
    // The time taken at the last load, Unix seconds; -1 before the first load.
    static inline std::int64_t todayTimeStemp = -1;
    static inline bool isCheckToday = false;

    // Loads from the store and rebuilds the day states for now. A stored count that is no integer or negative reads
    // 0, one above 7 reads 7; a stored time that is no integer or no readable date reads never (each logged).
    static void OnInit();
    // Rebuilds the day states for `curTimeStemp` (Unix seconds), which becomes the time of this load.
    static void InitCheckInState(std::int64_t curTimeStemp);
    // Starts a new cycle: day 1 checkable, the count stored as "0"; the stored check-in time stays.
    static void ResetData();
    // Today's day in the cycle, 1-based.
    static std::int32_t GetTodayNum() { return isCheckToday ? checkCount : checkCount + 1; }
    // Checks today in (loading first when nothing is loaded yet), stamped with the time of the last load; false
    // when today is already checked.
    static bool Checkin();
    static bool getTodayCheckIn() { return isCheckToday; }

    // What a fresh run of the program starts with (nothing loaded).
    static void Reset();

private:
    static void registerReset();
    static inline bool loaded_ = false;
};

} // namespace pomeru
