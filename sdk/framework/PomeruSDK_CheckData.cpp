/*
 * Turns the stored check-in time and count into seven day states, and writes both back on a
 * check-in. A load parses the two texts, then derives the day states for the given moment; the
 * states themselves are not stored. Checking in depends on the time taken by a load, so it runs
 * one first when none has happened.
 */
#include "sdk/framework/PomeruSDK_CheckData.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/PomeruSDK_TimeTool.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using State = PomeruSDK_CHECK_IN_STATE;

namespace {

constexpr std::int64_t kNever = -1;

std::int32_t readCount(const std::string& text) {
    const std::optional<std::int64_t> value = PomeruSDK_TimeTool::ParseStamp(text);
    if (!value || *value < 0) {
        platform::log::warn("PomeruSDK_CheckData: stored check-in count \"{}\" is no count; reading 0", text);
        return 0;
    }
    // A stored 9 becomes 7, a full cycle: shown as all checked if the last check-in was today,
    // restarted otherwise.
    if (*value > PomeruSDK_CheckData::kDays) {
        platform::log::warn("PomeruSDK_CheckData: stored check-in count \"{}\" is above {}; reading {}", text,
                            PomeruSDK_CheckData::kDays, PomeruSDK_CheckData::kDays);
        return PomeruSDK_CheckData::kDays;
    }
    return static_cast<std::int32_t>(*value);
}

std::int64_t readTime(const std::string& text) {
    const std::optional<std::int64_t> value = PomeruSDK_TimeTool::ParseStamp(text);
    // Tested before the date conversion, because -1 is the ordinary marker for no check-in yet and
    // must pass without a warning.
    if (value && *value == kNever) return kNever;
    if (!value || !platform::Device::localDateTime(*value)) {
        platform::log::warn("PomeruSDK_CheckData: stored check-in time \"{}\" is no readable time; reading never",
                            text);
        return kNever;
    }
    return *value;
}

} // namespace

void PomeruSDK_CheckData::registerReset() {
    registerStaticReset(&Reset);
}

void PomeruSDK_CheckData::Reset() {
    checkStatue.clear();
    checkCount = 0;
    checkDataTimeStemp = kNever;
    todayTimeStemp = kNever;
    isCheckToday = false;
    loaded_ = false;
}

void PomeruSDK_CheckData::OnInit() {
    registerReset();
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    checkDataTimeStemp = readTime(storage.GetString(checkDataTimeStempSaveKEY, "-1", true));
    checkCount = readCount(storage.GetString(checkCountSaveKey, "0", true));
    InitCheckInState(PomeruSDK_TimeTool::GetTimeStamp(true));
}

void PomeruSDK_CheckData::InitCheckInState(std::int64_t curTimeStemp) {
    registerReset();
    loaded_ = true;
    const bool same = checkDataTimeStemp != kNever && PomeruSDK_TimeTool::IsSameDay(curTimeStemp, checkDataTimeStemp);
    checkStatue.clear();
    todayTimeStemp = curTimeStemp;
    // On the day of the seventh check-in all seven days stay CHECKED; the restart waits for
    // another day. `todayTimeStemp` is set above, so a check-in in the new cycle carries this
    // load's time.
    if (!same && checkCount >= kDays) {
        ResetData();
        return;
    }
    // Checked today with nothing counted (a repaired count, or a cycle restarted under a clock set back) cannot
    // be shown: today is offered again.
    isCheckToday = same && checkCount > 0;
    const std::int32_t today = GetTodayNum();
    // With 3 counted and today open, days 1 to 3 are CHECKED, day 4 is CHECKING and days 5 to 7
    // are UN_CHECK. With 3 counted and today already checked, days 4 to 7 are all UN_CHECK.
    for (std::int32_t i = 0; i < kDays; ++i) {
        if (i < checkCount)
            checkStatue.push_back(State::CHECKED);
        else if (i + 1 == today)
            checkStatue.push_back(isCheckToday ? State::UN_CHECK : State::CHECKING);
        else
            checkStatue.push_back(State::UN_CHECK);
    }
}

void PomeruSDK_CheckData::ResetData() {
    registerReset();
    isCheckToday = false;
    checkStatue.assign(kDays, State::UN_CHECK);
    checkStatue.front() = State::CHECKING;
    checkCount = 0;
    PomeruSDK_StorageMgr::GetInstance().SetString(checkCountSaveKey, "0", true);
}

bool PomeruSDK_CheckData::Checkin() {
    if (!loaded_) OnInit();
    if (isCheckToday) return false;
    // The count before its increment is the zero-based index of today's day: with 3 counted, index
    // 3 is day 4.
    if (checkCount >= 0 && checkCount < kDays && static_cast<std::size_t>(checkCount) < checkStatue.size())
        checkStatue[static_cast<std::size_t>(checkCount)] = State::CHECKED;
    isCheckToday = true;
    checkDataTimeStemp = todayTimeStemp;
    ++checkCount;
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    storage.SetString(checkCountSaveKey, std::to_string(checkCount), true);
    storage.SetString(checkDataTimeStempSaveKEY, std::to_string(checkDataTimeStemp), true);
    // Raised last, so that listeners find the statics and the store already updated.
    PomeruSDK_EventCenter::GetInstance().EventTrigger(ON_CHECK_IN);
    return true;
}

} // namespace pomeru
