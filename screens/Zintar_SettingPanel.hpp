// The settings screen: the sound and vibration switches and the restart button.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Button;
class Toggle;
} // namespace platform

namespace zintar {

using namespace platform;

// On "Canvas/BG/SettingPanel" (with Zintar_PanelAnima). Its switches "BG/MusicToggle" and "BG/ShakeToggle" keep the
// stored "Key_Sound" and "Key_Vibrate" (typed-storage booleans, on by default) and raise "soundTogChange" and
// "vibrateTogChange"; each shows its child "OpenImage" while on and "CloseImage" while off. "BG/ReworkButton"
// closes the screen and starts over from the first target, "BG/CloseButton" closes it. Each time it is shown it
// asks for the pause interstitial.
class Zintar_SettingPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_SettingPanel";

    static inline Zintar_SettingPanel* Instance = nullptr;

    Ref<Toggle> musicToggle;
    Ref<Toggle> shakeToggle;
    Ref<SceneObject> musicOpenImage, musicCloseImage, shakeOpenImage, shakeCloseImage;
    Ref<Button> ReworkButton;
    Ref<Button> CloseButton;

    void ClickMusicToggle(bool bl);
    void ClickShakeToggle(bool bl);
    void ChildReworkButton();

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onShow() override;
    void onDestroy() override;

private:
    void findParts();
    static void showLook(SceneObject* open, SceneObject* close, bool on);
};

// On a button: a click opens `panel` through Zintar_PanelAnima::Show (a panel shrinking away comes back) with the
// click sound.
class Zintar_OpenPanelButton : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_OpenPanelButton";

    Ref<SceneObject> panel;

    void settings(SettingsVisitor& s) override;
    void onCreate() override;
};

} // namespace zintar
