// The game-over countdown shown while blocks linger in the danger zone, and the game-over screen with its revives.
#pragma once

#include <string>
#include <string_view>

#include "board/Zintar_ScreenLinks.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Button;
class SkeletonPlayer;
class Text;
} // namespace platform

namespace zintar {

using namespace platform;

// On "Canvas/BG/GameOverPanel", an object that stays active during play: the countdown text "CountTimeText" and, as
// the child "BG" (an overlay screen), the game-over screen with its title "TitleAnima", "ScoreText",
// "TopText/TopScoreText" and three ways on: "CloseButton" (give up: a new game from the first target),
// "CoinAgainButton" (revive for kReviveCost coins) and "ADAgainButton" (revive for a rewarded video). A revive
// clears the board and starts the current target again; nothing is stored at game over, so a kill at the screen
// comes back to the last ready board.
class Zintar_GameOverPanel : public Component, public Zintar_CountdownLink {
public:
    static constexpr std::string_view kTypeName = "Zintar_GameOverPanel";
    // Seconds of a countdown.
    static constexpr float kCountTime = 15.0f;
    static constexpr int kReviveCost = 500;
    // Seconds after the title's "01_appear" starts that its "02_idle" loop takes over.
    static constexpr float kTitleIdleAt = 0.633f;

    // The one game-over panel, set when its object is created.
    static inline Zintar_GameOverPanel* Instance = nullptr;

    float countTime = kCountTime;
    bool isCountTime = false;
    // `isCountTime` as it was when the first open overlay paused the countdown.
    bool tempState = false;
    Ref<Text> countTimeText;
    Ref<SceneObject> gameOverPanel;
    Ref<Button> closeButton, coinAgainButton, adAgainButton;
    Ref<Text> scoreText, topScoreText;
    Ref<SkeletonPlayer> titleAnima;

    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // While overlays are open, a start waits for the last of them to close.
    void StartCountTime() override;
    void StopCountTime() override;
    bool IsCountTime() const override { return isCountTime; }
    void PauseCountTime() override;
    void ResetCountTime() override;
    int PauseRound() const override { return pauseRound_; }
    void ForgetPauses() override;
    // Open overlays counting the countdown paused.
    int Pauses() const { return pauses_; }

    // The score and the stored best score into the screen's texts.
    void ShowPanelScore();
    void CloseButtonClick();
    void CoinAgainButtonClick();
    // A revive for a video: granted once per showing of the screen, only while it is shown.
    void ADAgainButtonClick();

    // `seconds` with exactly two decimals and a point, whatever the global locale says.
    static std::string FormatF2(float seconds);

private:
    void findChildren();
    void setText(const std::string& text);
    void showText(bool show);
    // The countdown ran out: the sound, the title, the scores and the screen.
    void countdownEnded();
    void playTitle();
    // The board cleared and the current target started again.
    void revive();
    bool found_ = false;
    int pauses_ = 0;
    int pauseRound_ = 0;
    int showing_ = 0;
    bool reviveGranted_ = false;
};

} // namespace zintar
