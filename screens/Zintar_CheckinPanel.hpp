// The daily check-in screen: the seven days of the calendar and today's reward, plain or doubled after a video.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"

namespace zintar {

using namespace platform;

class Zintar_CheckinPanel;

// One day of the calendar: "CurDay" marks today, "HasCheck" a checked day; "DayText" is the caption.
class Zintar_CheckinItem : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CheckinItem";

    Ref<SceneObject> curDay, hasCheck, dayText;
    Ref<Zintar_CheckinPanel> checkinPanel;
    pomeru::PomeruSDK_CHECK_IN_STATE state = pomeru::PomeruSDK_CHECK_IN_STATE::UN_CHECK;

    void Init(int day, pomeru::PomeruSDK_CHECK_IN_STATE state);

    void describe(nlohmann::json& node) const override;
    void onCreate() override;

private:
    void bind();
    bool bound_ = false;
};

// "Canvas/BG/CheckinPanel": the day items under "BG/Days" (Day1 … Day7), "BG/GetButton" claims today's reward,
// "BG/ADGetButton" twice the reward after a video. Every showing reloads the calendar. A claim pays only when the
// check-in succeeded, for the day it checked, once per showing: a video that succeeds after a plain claim, a second
// success, or one after the screen has gone pays nothing.
class Zintar_CheckinPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CheckinPanel";

    Ref<SceneObject> checkItemParent;
    Ref<Button> GetButton, ADGetButton;
    // Today's day number (1 to 7) at this showing.
    int checkingDay = 1;

    // The day items from the calendar.
    void Init();
    // Pays the reward of `day`, `multiple` times.
    void GetCheckReward(int day, int multiple);
    void GetClick();
    void ADGetClick();

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onShow() override;
    void onDestroy() override;

private:
    // Checks today in and pays `multiple` times its reward, when `showing` is still the current showing and nothing
    // was claimed in it; then the screen closes.
    void claim(int multiple, int showing);
    int showing_ = 0;
    bool claimed_ = false;
};

} // namespace zintar
