/*
 * Runs a countdown on the frame clock. While isCountTime is set, each frame shows the seconds left
 * and then takes the frame time off; the first frame that finds none left resets the state and
 * asks the game manager to start over. PauseCountTime and ResetCountTime work as a pair, passing
 * the running flag through tempState.
 */
#include "board/Zintar_GameOverPanel.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "board/Zintar_GameManager.hpp"
#include "board/screen_seams.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

void Zintar_GameOverPanel::describe(nlohmann::json& node) const {
    node["countTime"] = countTime;
    node["isCountTime"] = isCountTime;
    node["tempState"] = tempState;
}

void Zintar_GameOverPanel::onCreate() {
    Instance = this;
    findChildren();
}

void Zintar_GameOverPanel::onStart() {
    findChildren();
    if (SceneObject* screen = gameOverPanel.get()) screen->setActive(false);
}

void Zintar_GameOverPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Zintar_GameOverPanel::findChildren() {
    if (found_) return;
    // Set before the search, so onStart does not repeat what onCreate did and a missing text is
    // logged once.
    found_ = true;
    if (SceneObject* text = object().find("CountTimeText")) countTimeText = text->getComponent<Text>();
    if (!countTimeText)
        log::warn("Zintar_GameOverPanel: no countdown text 'CountTimeText' under '{}'", object().path());
    gameOverPanel = object().find("BG");
}

void Zintar_GameOverPanel::setText(const std::string& text) {
    if (Text* label = countTimeText.get()) label->setText(text);
}

void Zintar_GameOverPanel::onFrame() {
    if (!isCountTime) return;
    if (countTime > 0) {
        // Shown before the subtraction, so the text never goes negative: with 0.01 left and a 0.02
        // s frame it reads 0.01, countTime becomes -0.01, and the next frame ends the countdown.
        setText(fmt::format("{:.2f}", countTime));
        countTime -= world().clock().deltaTime();
        return;
    }
    countdownEnded();
}

void Zintar_GameOverPanel::countdownEnded() {
    if (Zintar_BoardMusic* music = Zintar_BoardMusic::Instance) music->PlaySound("gameOver");
    countTime = kCountTime;
    isCountTime = false;
    setText("");
    // Stand-in for the game-over screen: its give-up choice is taken at once, so play goes on with a new game.
    log::info("游戏结束: a new game from the first target");
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->StartOverFromFirstTarget();
}

void Zintar_GameOverPanel::StopCountTime() {
    isCountTime = false;
    tempState = false;
    countTime = kCountTime;
    setText("");
}

void Zintar_GameOverPanel::PauseCountTime() {
    // A second pause before ResetCountTime would store false here, and the countdown would then
    // stay stopped.
    tempState = isCountTime;
    isCountTime = false;
    if (Text* label = countTimeText.get()) label->object().setActive(false);
}

void Zintar_GameOverPanel::ResetCountTime() {
    isCountTime = tempState;
    if (Text* label = countTimeText.get()) label->object().setActive(true);
}

} // namespace zintar
