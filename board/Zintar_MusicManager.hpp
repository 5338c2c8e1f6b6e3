// The game's vibration switch and, until the SDK's audio manager plays them, the game's sounds by clip name.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/audio/audio_source.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// Stand-in for the settings rule's music manager: `isShake` starts on and is not yet read from the store.
class Zintar_MusicManager : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MusicManager";
    // Where the game's sound clips are, by name.
    static constexpr std::string_view kSoundFolder = "Zintar/Sound/";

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
    // Plays the clip "Zintar/Sound/<name>" once (from its start again if it is still sounding); a missing clip is
    // reported once by the audio system.
    void PlaySound(std::string_view name);

private:
    std::map<std::string, Ref<AudioSource>, std::less<>> sources_;
};

} // namespace zintar
