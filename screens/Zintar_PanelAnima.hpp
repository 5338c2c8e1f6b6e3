// The pop-open and shrink-away animations of the game's panels, and the one way screens are opened and closed.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/tween/tween.hpp"

namespace zintar {

using namespace platform;

// On a panel whose content is its child "BG" (an alpha group is added to "BG" when missing). Each time the panel
// is shown, "BG" pops from 0.3 to 1.05 and settles at 1; ClockButtonClick swells it to 1.05, then shrinks it to
// half size while it fades out, and hides the panel when that ends (0.3 s). Without "BG" nothing animates and
// ClockButtonClick leaves the panel as it is. A close while the hide runs starts nothing new, and the content's
// buttons take no clicks meanwhile.
//
// Screens open and close through Show and Hide: Show of a panel that is shrinking away keeps it, kills the hide and
// plays the show again; a panel without the animation is shown or hidden at once.
class Zintar_PanelAnima : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_PanelAnima";
    static constexpr float kShowFrom = 0.3f, kOvershoot = 1.05f, kHideTo = 0.5f;
    static constexpr float kShowSwell = 0.3f, kShowSettle = 0.3f, kHideSwell = 0.1f, kHideShrink = 0.2f;

    static void Show(SceneObject& panel);
    static void Hide(SceneObject& panel);
    // Wires `button` (a Button's object, or nothing) to Hide of `panel`.
    static void CloseWith(SceneObject* button, SceneObject& panel);

    void ClockButtonClick();
    bool IsHiding() const { return hiding_; }
    // Whether it has content to animate.
    bool CanAnimate() const { return bg_.get() != nullptr; }

    void onCreate() override;
    void onShow() override;
    void onHide() override;
    void describe(nlohmann::json& node) const override;

private:
    // Finds "BG" and gives it an alpha group; false without it.
    bool content();
    void playShow();
    void stop();

    Ref<SceneObject> bg_;
    Sequence show_, hide_;
    bool hiding_ = false;
};

// The panel show and hide the play code asks for (through its seams) go through Zintar_PanelAnima.
void InstallPanelSeams();

} // namespace zintar
