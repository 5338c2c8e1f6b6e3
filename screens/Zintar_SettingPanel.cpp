/*
 * Ties the settings screen's two switches to the stored sound and vibration settings, and its
 * buttons to restarting and closing. onCreate finds the parts; onStart reads the stored values,
 * attaches the handlers and then sets the switches. From then on a changed switch goes through its
 * Click handler, which stores the value, raises the event and swaps the pictures.
 * Zintar_OpenPanelButton is the other side: placed on a button elsewhere, it opens a panel through
 * the same Zintar_PanelAnima that closes this one.
 */
#include "screens/Zintar_SettingPanel.hpp"

#include <nlohmann/json.hpp>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/toggle.hpp"
#include "screens/Zintar_MusicManager.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

namespace {

using pomeru::PomeruSDK_GlobalValue;

pomeru::PomeruSDK_StorageMgr& storage() {
    return pomeru::PomeruSDK_StorageMgr::GetInstance();
}

// A reference already set, for example through settings, wins over the path. SceneObject needs its
// own branch because it is the found object itself, not a component on it. A missing child leaves
// the reference unset, so users of these parts check for null.
template <typename T> void findIfUnset(SceneObject& root, Ref<T>& ref, std::string_view path) {
    if (ref) return;
    if (SceneObject* found = root.find(path)) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            ref = found;
        } else {
            ref = found->getComponent<T>();
        }
    }
}

} // namespace

void Zintar_SettingPanel::settings(SettingsVisitor& s) {
    s("musicToggle", musicToggle);
    s("shakeToggle", shakeToggle);
    s("musicOpenImage", musicOpenImage);
    s("musicCloseImage", musicCloseImage);
    s("shakeOpenImage", shakeOpenImage);
    s("shakeCloseImage", shakeCloseImage);
    s("ReworkButton", ReworkButton);
    s("CloseButton", CloseButton);
}

// Reports what the switches show, not what is stored; null means the switch is missing, as
// distinct from off.
void Zintar_SettingPanel::describe(nlohmann::json& node) const {
    node["music"] = musicToggle ? nlohmann::json(musicToggle->isOn()) : nlohmann::json(nullptr);
    node["shake"] = shakeToggle ? nlohmann::json(shakeToggle->isOn()) : nlohmann::json(nullptr);
}

void Zintar_SettingPanel::findParts() {
    SceneObject& root = object();
    findIfUnset(root, musicToggle, "BG/MusicToggle");
    findIfUnset(root, shakeToggle, "BG/ShakeToggle");
    findIfUnset(root, musicOpenImage, "BG/MusicToggle/OpenImage");
    findIfUnset(root, musicCloseImage, "BG/MusicToggle/CloseImage");
    findIfUnset(root, shakeOpenImage, "BG/ShakeToggle/OpenImage");
    findIfUnset(root, shakeCloseImage, "BG/ShakeToggle/CloseImage");
    findIfUnset(root, ReworkButton, "BG/ReworkButton");
    findIfUnset(root, CloseButton, "BG/CloseButton");
}

void Zintar_SettingPanel::onCreate() {
    Instance = this;
    findParts();
    if (!musicToggle || !shakeToggle) log::warn("Zintar_SettingPanel: '{}' lacks a switch", object().path());
}

void Zintar_SettingPanel::onStart() {
    // 1.
    const bool sound = storage().GetBool(PomeruSDK_GlobalValue::SoundSwitch, true);
    // Both values are read before any handler is attached, and default to on when nothing has been
    // stored.
    const bool vibrate = storage().GetBool(PomeruSDK_GlobalValue::VibrateSwitch, true);
    // 2.
    Ref<Zintar_SettingPanel> self(this);
    if (Toggle* toggle = musicToggle.get())
        toggle->onValueChanged.add([self](bool on) {
            if (self) self->ClickMusicToggle(on);
        });
    if (Toggle* toggle = shakeToggle.get())
        toggle->onValueChanged.add([self](bool on) {
            if (self) self->ClickShakeToggle(on);
        });
    if (Button* button = ReworkButton.get())
        button->onClick.add([self] {
            if (self) self->ChildReworkButton();
        });
    if (Button* button = CloseButton.get())
        button->onClick.add([self] {
            if (!self) return;
            // Closing is left to the panel animation; on an object without that component the
            // button does nothing.
            if (auto* anima = self->object().getComponent<Zintar_PanelAnima>()) anima->ClockButtonClick();
        });
    // 3. A switch that changes runs its handler, which stores the same value and tells its listeners.
    if (Toggle* toggle = musicToggle.get()) toggle->setIsOn(sound);
    if (Toggle* toggle = shakeToggle.get()) toggle->setIsOn(vibrate);
    // Set directly as well, because a switch that already had the stored value does not change,
    // and its handler then never runs to choose the picture.
    showLook(musicOpenImage.get(), musicCloseImage.get(), sound);
    showLook(shakeOpenImage.get(), shakeCloseImage.get(), vibrate);
}

void Zintar_SettingPanel::onShow() {
    if (pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::Instance()) sdk->showSpotByPause();
}

void Zintar_SettingPanel::onDestroy() {
    // Cleared only while it still points here, so destroying an old panel does not wipe out a
    // newer one that has taken its place.
    if (Instance == this) Instance = nullptr;
}

void Zintar_SettingPanel::showLook(SceneObject* open, SceneObject* close, bool on) {
    if (open) open->setActive(on);
    if (close) close->setActive(!on);
}

// The value is stored before the event is raised, so a listener that reads the storage finds the
// new setting.
void Zintar_SettingPanel::ClickMusicToggle(bool bl) {
    storage().SetBool(PomeruSDK_GlobalValue::SoundSwitch, bl);
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(pomeru::PomeruSDK_GlobalEventValue::soundTogChange);
    showLook(musicOpenImage.get(), musicCloseImage.get(), bl);
}

void Zintar_SettingPanel::ClickShakeToggle(bool bl) {
    storage().SetBool(PomeruSDK_GlobalValue::VibrateSwitch, bl);
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(pomeru::PomeruSDK_GlobalEventValue::vibrateTogChange);
    showLook(shakeOpenImage.get(), shakeCloseImage.get(), bl);
    // The music manager holds its own vibration flag, which has to be kept in step with the stored
    // one; without a manager only the storage and the listeners learn of the change.
    if (Zintar_MusicManager* music = Zintar_MusicManager::Instance) music->isShake = bl;
}

// The screen closes first and does so even when there is no game manager to start over.
void Zintar_SettingPanel::ChildReworkButton() {
    Zintar_PanelAnima::Hide(object());
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) {
        manager->StartOverFromFirstTarget();
    } else {
        log::warn("Zintar_SettingPanel: no game to start over");
    }
}

void Zintar_OpenPanelButton::settings(SettingsVisitor& s) {
    s("panel", panel);
}

// Needs a Button on the same object; without one it warns and no click is handled.
void Zintar_OpenPanelButton::onCreate() {
    auto* button = object().getComponent<Button>();
    if (!button) {
        log::warn("Zintar_OpenPanelButton: '{}' is no button", object().path());
        return;
    }
    Ref<Zintar_OpenPanelButton> self(this);
    button->onClick.add([self] {
        if (!self) return;
        // Read at each click rather than at creation, so `panel` may be set or changed later. With
        // no panel the click only warns and makes no sound.
        SceneObject* target = self->panel.get();
        if (!target) {
            log::warn("Zintar_OpenPanelButton: '{}' opens no panel", self->object().path());
            return;
        }
        if (Zintar_MusicManager* music = Zintar_MusicManager::Instance) music->PlayClickAudio();
        Zintar_PanelAnima::Show(*target);
    });
}

} // namespace zintar
