// The game's vibration switch and click sound, and the play code's door to its sounds.
#pragma once

#include <string_view>

#include "board/screen_seams.hpp"
#include "platform/scene/component.hpp"

namespace zintar {

using namespace platform;

// `isShake` follows the stored vibration switch "Key_Vibrate" (read when it starts, default on) and the settings
// screen's toggle; Shake() vibrates only while it is set. The play code reaches it as Zintar_BoardMusic::Instance.
class Zintar_MusicManager : public Component, public Zintar_BoardMusic {
public:
    static constexpr std::string_view kTypeName = "Zintar_MusicManager";
    // The one music manager, set when its object is created.
    static inline Zintar_MusicManager* Instance = nullptr;

    bool isShake = true;

    void settings(SettingsVisitor& s) override { s("isShake", isShake); }
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    bool IsShake() const override { return isShake; }
    void SetIsShake(bool on) { isShake = on; }
    // A light haptic pulse through the device; nothing without one or when switched off.
    void Shake() override;
    // "click", for buttons.
    void PlayClickAudio();
    void PlaySound(std::string_view name) override;
    void StopSound(std::string_view name) override;
};

} // namespace zintar
