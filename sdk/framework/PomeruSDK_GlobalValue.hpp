// SDK-wide names and flags: the game's name that prefixes typed storage keys, the SDK's folder, the setting keys, the
// coin-fly style, review mode, the video switches and the developer test mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/framework/PomeruSDK_Listener.hpp"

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
    // Review mode: the host reports that the app is under store review.
    static inline bool isAudit = true;
    // Rewarded videos are available on this install.
    static inline bool isOpenVedio = true;
    // Test video mode: a rewarded video succeeds at once, without a video.
    static inline bool isTestVideo = false;

    static bool GameTestMode() { return gameTestMode; }
    // Stores the flag, then calls every listener in order with it, also when it did not change.
    static void GameTestMode(bool value) {
        gameTestMode = value;
        const std::vector<PomeruSDK_Listener<bool>> snapshot = GameTestModeEvent;
        for (const auto& listener : snapshot)
            if (listener.alive()) listener.function()(value);
    }
    static inline std::vector<PomeruSDK_Listener<bool>> GameTestModeEvent;
    // Adds the listener unless the list already holds it.
    static void GameTestModeAddEvent(const PomeruSDK_Listener<bool>& listener) {
        for (const auto& l : GameTestModeEvent)
            if (l.sameAs(listener)) return;
        GameTestModeEvent.push_back(listener);
    }
    static void GameTestModeRemoveEvent(const PomeruSDK_Listener<bool>& listener) {
        std::erase_if(GameTestModeEvent, [&](const PomeruSDK_Listener<bool>& l) { return l.sameAs(listener); });
    }

    // Back to the values a run starts with.
    static void Reset() {
        GameName = std::string(kDefaultGameName);
        CoinType = PomeruSDK_CoinAniNodeType::Spread;
        isAudit = true;
        isOpenVedio = true;
        isTestVideo = false;
        gameTestMode = false;
        GameTestModeEvent.clear();
    }

private:
    static inline bool gameTestMode = false;
};

} // namespace pomeru
