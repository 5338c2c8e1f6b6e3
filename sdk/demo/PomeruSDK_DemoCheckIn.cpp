/*
 * Shows the check-in calendar and lets the user check in for today. The calendar lives in the
 * static members of PomeruSDK_CheckData, and this section keeps no copy: opening or reloading
 * loads it again and redraws the cells. A check-in goes to that class, whose event then calls
 * ShowDays, so the handler itself only writes the result line. The listener added on creation is
 * removed on destruction.
 */
#include "sdk/demo/PomeruSDK_DemoCheckIn.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_TimeTool.hpp"

namespace pomeru {

using namespace platform;

namespace {
using State = PomeruSDK_CHECK_IN_STATE;

std::string_view stateName(State state) {
    switch (state) {
    case State::CHECKED: return "CHECKED";
    case State::CHECKING: return "CHECKING";
    case State::UN_CHECK: return "UN_CHECK";
    }
    // Reached only for a value outside the three enumerators, which is then reported as not
    // checked.
    return "UN_CHECK";
}
} // namespace

void PomeruSDK_DemoCheckIn::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    nlohmann::json days = nlohmann::json::array();
    // The array keeps the calendar's order, so entry 0 belongs to the cell Day1.
    for (State state : PomeruSDK_CheckData::checkStatue) days.push_back(stateName(state));
    out["days"] = std::move(days);
    out["checkCount"] = PomeruSDK_CheckData::checkCount;
    out["today"] = PomeruSDK_CheckData::GetTodayNum();
    out["checkedToday"] = PomeruSDK_CheckData::getTodayCheckIn();
}

void PomeruSDK_DemoCheckIn::onCreate() {
    OnButton("Buttons/CheckIn", [this] { CheckIn(); });
    OnButton("Buttons/Reload", [this] { Reload(); });
    // The removal in onDestroy must name the same event, object and method as this registration.
    PomeruSDK_EventCenter::GetInstance().AddEventListener(PomeruSDK_CheckData::ON_CHECK_IN, *this,
                                                          &PomeruSDK_DemoCheckIn::ShowDays);
    listening_ = true;
}

void PomeruSDK_DemoCheckIn::onShow() {
    Reload();
}

void PomeruSDK_DemoCheckIn::onDestroy() {
    // The flag is still false if onCreate never ran, and then there is no listener to remove.
    if (!listening_) return;
    PomeruSDK_EventCenter::GetInstance().RemoveEventListener(PomeruSDK_CheckData::ON_CHECK_IN, *this,
                                                             &PomeruSDK_DemoCheckIn::ShowDays);
}

void PomeruSDK_DemoCheckIn::CheckIn() {
    // Read before the check-in, so the message names the day as it stood when the button was
    // pressed.
    const int day = PomeruSDK_CheckData::GetTodayNum();
    // A false result is taken to mean that today was already checked in.
    if (PomeruSDK_CheckData::Checkin()) {
        Say(fmt::format("第 {} 天签到成功", day), fmt::format("Day {} checked in", day));
    } else {
        Say("今天已经签到过了", "Today is already checked in");
    }
}

void PomeruSDK_DemoCheckIn::Reload() {
    // Loading must come first: the cells and the day number below are read from the state it
    // fills.
    PomeruSDK_CheckData::OnInit();
    ShowDays();
    const std::string date = PomeruSDK_TimeTool::NormalizeStrTimpstamp(PomeruSDK_TimeTool::GetTimeStamp(true));
    const int day = PomeruSDK_CheckData::GetTodayNum();
    if (PomeruSDK_CheckData::getTodayCheckIn()) {
        Say(fmt::format("{}：今天（第 {} 天）已签到", date, day),
            fmt::format("{}: today (day {}) is checked in", date, day));
    } else {
        Say(fmt::format("{}：今天是第 {} 天，可以签到", date, day),
            fmt::format("{}: today is day {}, ready to check in", date, day));
    }
}

void PomeruSDK_DemoCheckIn::ShowDays() {
    const auto& states = PomeruSDK_CheckData::checkStatue;
    for (int i = 0; i < PomeruSDK_CheckData::kDays; ++i) {
        // Indices start at 0 and cell names at 1, so index 0 is drawn in Days/Day1.
        SceneObject* cell = object().find(fmt::format("Days/Day{}", i + 1));
        // A scene may leave out cells; the remaining days are still drawn.
        if (!cell) continue;
        // Days beyond the end of the table count as not checked: with three states loaded, Day4
        // onwards would show "Later".
        const State state = i < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(i)] : State::UN_CHECK;
        if (auto* image = cell->getComponent<Image>()) {
            image->setColor(state == State::CHECKED    ? Color32{0x5C, 0xC9, 0x7B}
                            : state == State::CHECKING ? Color32{0xFF, 0xB3, 0x47}
                                                       : Color32{0xE4, 0xE9, 0xF2});
        }
        SceneObject* label = cell->find("State");
        // The picture and the caption are optional separately, so a cell without a State child
        // still gets its colour.
        if (auto* text = label ? label->getComponent<platform::Text>() : nullptr) {
            text->setText(state == State::CHECKED    ? Tr("已签", "Done")
                          : state == State::CHECKING ? Tr("今天", "Today")
                                                     : Tr("未到", "Later"));
        }
    }
}

} // namespace pomeru
