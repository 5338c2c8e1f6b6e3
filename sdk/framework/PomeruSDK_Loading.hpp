// The SDK's busy overlay on the persistent SDK canvas object, shown between a minimum and a maximum time.
#pragma once

#include <string_view>

#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_SingletonMonoAddToDontCanvas.hpp"

namespace pomeru {

// The overlay itself (the template "prefab/other/loading"). It hides once both its minimum time has passed and a
// hide was asked for, in either order, and at the latest after `totleTime`.
class PomeruSDK_LoadingPanel : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_LoadingPanel";

    platform::Ref<platform::Text> txt;
    float lessShowTime = 0;
    platform::Ref<platform::SceneObject> icon;
    // The text's looping animation has no steps and changes nothing: none is made.
    int _finishedStemp = 0;
    bool isShow = false;
    float totleTime = 5;
    float time = 0;

    int finishedStemp() const { return _finishedStemp; }
    // Above 1 hides the overlay.
    void setFinishedStemp(int value);

    // Shows it again from the start; a minimum time still running from an earlier showing no longer counts.
    void showLoading();
    // The end of the minimum time.
    void loadOver() { setFinishedStemp(_finishedStemp + 1); }
    // A hide request.
    void hideLoading() { setFinishedStemp(_finishedStemp + 1); }
    void hide();

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onFrame() override;

private:
    platform::Routine minimumTime(float seconds);
    platform::RoutineHandle minimumTime_{};
};

// Makes the overlay from the game's template (else the SDK's) on first use and forwards to it.
class PomeruSDK_Loading : public PomeruSDK_SingletonMonoAddToDontCanvas<PomeruSDK_Loading> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_Loading";
    static constexpr std::string_view kTemplate = "/prefab/other/loading";
    // The overlay's object under the persistent SDK canvas object.
    static constexpr std::string_view kObjectName = "loading";

    platform::Ref<PomeruSDK_LoadingPanel> loadingPanel;

    void showLoading();
    // Nothing before a showing.
    void hideLoading();
};

} // namespace pomeru
