// SDK-wide names: the game's name that prefixes typed storage keys, the SDK's folder, and the setting keys.
#pragma once

#include <string>
#include <string_view>

namespace pomeru {

// The coin-fly style: coins spread on a circle, or pop up on a grid and bounce.
enum class PomeruSDK_CoinAniNodeType : int { Spread = 0, ScalToRandomPos = 1 };

struct PomeruSDK_GlobalValue {
    static constexpr std::string_view kDefaultGameName = "YouGameName";

    // The game's name (SDK start-up sets it): it names the game's resource folder and prefixes typed storage keys.
    static inline std::string GameName{kDefaultGameName};
    static constexpr std::string_view SdkForderName = "PomeruSDK";
    static constexpr std::string_view bgMus = "bg";

    // Setting keys, stored without the game-name prefix.
    static constexpr std::string_view MusicSwitch = "Key_BgMusic";
    static constexpr std::string_view SoundSwitch = "Key_Sound";
    static constexpr std::string_view VibrateSwitch = "Key_Vibrate";
    static constexpr std::string_view AudioVolControl = "Key_AudioVol";
    static constexpr std::string_view Key_Gold = "Key_Gold";

    // The coin-fly style the SDK's coin animation plays (start-up sets Spread).
    static inline PomeruSDK_CoinAniNodeType CoinType = PomeruSDK_CoinAniNodeType::Spread;

    // Back to the values a run starts with.
    static void Reset() {
        GameName = std::string(kDefaultGameName);
        CoinType = PomeruSDK_CoinAniNodeType::Spread;
    }
};

} // namespace pomeru
