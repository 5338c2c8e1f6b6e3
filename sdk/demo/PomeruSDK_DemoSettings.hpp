// Demo section: the sound, music and vibration switches in typed storage, told to the audio manager through the
// event center, and a test sound and a music loop played by the audio manager.
#pragma once

#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoSettings final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoSettings";
    // The demo's test sound, a clip of the sound table.
    static constexpr std::string_view kTestSound = "click";

    void describe(nlohmann::json& out) const override;
    void onCreate() override;
    void onShow() override { ShowSwitches(); }

private:
    // Flips a stored switch and raises its event, which the audio manager follows.
    void Flip(std::string_view key, std::string_view eventName, std::string_view zh, std::string_view en);
    void ShowSwitches();
    void PlayTestSound();
    void PlayMusic();
    void StopMusic();
    void Vibrate();
};

} // namespace pomeru
