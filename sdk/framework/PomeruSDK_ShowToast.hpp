// Toasts: short messages on the SDK's persistent screen layer that open, stay a moment and close by themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_SingletonMonoAddToDontCanvas.hpp"

namespace pomeru {

// Opening and closing animations; any other value shows the toast unanimated.
enum class PomeruSDK_ToasShowType : int { Scale = 1, Fade = 2, MoveUp = 3, FadeAndMoveUp = 4 };

// The component of one toast object.
class PomeruSDK_ShowToastBase : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_ShowToastBase";

    PomeruSDK_ToasShowType showType = PomeruSDK_ToasShowType::Scale;
    PomeruSDK_ToasShowType hideType = PomeruSDK_ToasShowType::Scale;
    // Between the end of the opening and the start of the closing.
    float stayTime = 1;
    // Factor applied to moveDis.
    float range = 1;
    // Animations last time / speed (no time at all with speed 0).
    float speed = 1;
    // Height above the layer's centre, as a share of the reference height.
    float posYPct = 0.3f;
    platform::Ref<platform::Text> txt;
    // The rich-text widget, used when txt is none (the same widget kind here).
    platform::Ref<platform::Text> txtPro;
    platform::Vec2 initPos{0, 0};
    float time = 1;
    float moveDis = 100;
    platform::TweenHandle tween;
    platform::TweenHandle sequence;
    platform::Ref<platform::CanvasGroup> canvasGroup;

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onDestroy() override;

    // Sets the text, places the toast and plays the opening; a close still pending from an earlier showing is
    // cancelled.
    void showToast(std::string_view des);
    // Stops the opening (single tween or sequence) where it is and plays the closing at once.
    void hideQuick();

    // Seconds each animation lasts.
    float AnimationTime() const { return time * speedFactor_; }
    // The scheduled close (a timer id), 0 when none.
    int PendingClose() const { return closeTimer_; }

private:
    void playOpening();
    void playClosing();
    void scheduleClose(float delay);
    void cancelClose();
    void stopAnimations();
    platform::CanvasGroup& group();
    void setLocalPosition(platform::Vec2 position);
    platform::Vec2 localPosition() const;

    float speedFactor_ = 1;
    float moveDistance_ = 100;
    int closeTimer_ = 0;
};

// Keeps every toast object made so far (idle ones are reused) under the persistent SDK canvas object.
class PomeruSDK_ShowToastMgr : public PomeruSDK_SingletonMonoAddToDontCanvas<PomeruSDK_ShowToastMgr> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_ShowToastMgr";
    static constexpr std::string_view kTemplate = "prefab/other/toastNode";

    std::vector<platform::Ref<platform::SceneObject>> toastPool;
    std::string curGameName;

    // Shows `des` in an idle toast (a new one when none is idle), drawn above the others; none after an error line
    // when the template cannot be loaded.
    PomeruSDK_ShowToastBase* showToast(std::string_view des);
    // Closes every toast that is showing, at once.
    void HideAllToast();
    // Forgets a toast object (one that is going).
    void Remove(const platform::SceneObject& toast);
};

} // namespace pomeru
