// The game's vibration switch and the door through which the play code plays its sounds by clip name.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the settings rule's music manager: `isShake` starts on and is not yet read from the store.
class Zintar_MusicManager : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MusicManager";
    // The one music manager, set when its object is created.
    static inline Zintar_MusicManager* Instance = nullptr;

    bool isShake = true;

    void settings(SettingsVisitor& s) override { s("isShake", isShake); }
    void onCreate() override { Instance = this; }
    void onDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    bool IsShake() const { return isShake; }
    void SetIsShake(bool on) { isShake = on; }
    // A light haptic pulse through the running application's device; nothing without one or when switched off.
    void Shake();
    // Plays the sound `name` of the game's table through the SDK's audio manager (its sound switch and interval
    // rule apply); a name outside the table is only logged.
    void PlaySound(std::string_view name);
    // Stops the sound `name` if it is sounding.
    void StopSound(std::string_view name);
};

} // namespace zintar
