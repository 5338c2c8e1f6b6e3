// The game-over countdown shown while blocks linger in the danger zone; for now its end starts a new game.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Text;
}

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On "Canvas/BG/GameOverPanel", an object that stays active during play: the countdown text "CountTimeText" and,
// as the child "BG", the game-over screen, hidden while playing. The screen's choices come with the game-over
// rule; until then a countdown that runs out gives up at once (a new game from the first target).
class Zintar_GameOverPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_GameOverPanel";
    // Seconds of a countdown.
    static constexpr float kCountTime = 15.0f;

    // The one game-over panel, set when its object is created.
    static inline Zintar_GameOverPanel* Instance = nullptr;

    float countTime = kCountTime;
    bool isCountTime = false;
    // `isCountTime` as it was when the countdown was paused.
    bool tempState = false;
    Ref<Text> countTimeText;
    Ref<SceneObject> gameOverPanel;

    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void StartCountTime() { isCountTime = true; }
    // Stops and resets the countdown and empties its text. A pause in effect is dropped too, so that closing an
    // overlay screen afterwards does not start again what was stopped.
    void StopCountTime();
    // An overlay screen opens: the countdown waits and its text is hidden.
    void PauseCountTime();
    // The overlay screen closes: the countdown goes on if it ran when paused.
    void ResetCountTime();

private:
    void findChildren();
    void setText(const std::string& text);
    // The countdown ran out.
    void countdownEnded();
    bool found_ = false;
};

} // namespace zintar
