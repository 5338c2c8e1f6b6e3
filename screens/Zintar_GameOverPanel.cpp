/*
 * Runs the game-over countdown and the screen that follows it, from which the player restarts or
 * revives for coins or a video. The frame update lowers the time while isCountTime is set; at zero
 * it fills the screen, resets the countdown and shows the screen. Pauses nest: the first saves the
 * running state in tempState, and the last resume restores it. Both revives end in the same revive
 * step, once payment or reward has come through.
 */
#include "screens/Zintar_GameOverPanel.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

namespace {

constexpr std::string_view kTopScoreKey = "Zintar_TopScore";

// The path is relative to the "BG" screen, and a null root is treated like a missing child: a
// warning and an empty Ref.
template <typename T> Ref<T> componentAt(const SceneObject* root, std::string_view path) {
    SceneObject* found = root ? root->find(path) : nullptr;
    T* component = found ? found->getComponent<T>() : nullptr;
    if (!component) log::warn("Zintar_GameOverPanel: no {} at 'BG/{}'", T::kTypeName, path);
    return Ref<T>(component);
}

} // namespace

// Two decimals are kept even when they are zeros, so 2.5 gives "2.50" and the text keeps its form
// while counting.
std::string Zintar_GameOverPanel::FormatF2(float seconds) {
    // fmt's format without 'L' never consults the locale.
    return fmt::format("{:.2f}", seconds);
}

void Zintar_GameOverPanel::describe(nlohmann::json& node) const {
    node["countTime"] = countTime;
    node["isCountTime"] = isCountTime;
    node["tempState"] = tempState;
    node["pauses"] = pauses_;
}

void Zintar_GameOverPanel::onCreate() {
    Instance = this;
    Zintar_CountdownLink::Current = this;
    findChildren();
}

// Hides the screen and connects its buttons. The lookup repeats onCreate's call but returns at
// once when that has run.
void Zintar_GameOverPanel::onStart() {
    findChildren();
    if (SceneObject* screen = gameOverPanel.get()) screen->setActive(false);
    Ref<Zintar_GameOverPanel> self(this);
    // Binds a member function through a Ref, so a click after the panel is gone is ignored; a
    // button the scene lacks is skipped.
    auto on = [&self](const Ref<Button>& button, void (Zintar_GameOverPanel::*handler)()) {
        if (Button* b = button.get())
            b->onClick.add([self, handler] {
                if (Zintar_GameOverPanel* panel = self.get()) (panel->*handler)();
            });
    };
    on(closeButton, &Zintar_GameOverPanel::CloseButtonClick);
    on(coinAgainButton, &Zintar_GameOverPanel::CoinAgainButtonClick);
    on(adAgainButton, &Zintar_GameOverPanel::ADAgainButtonClick);
}

void Zintar_GameOverPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
    if (Zintar_CountdownLink::Current == this) Zintar_CountdownLink::Current = nullptr;
}

void Zintar_GameOverPanel::findChildren() {
    if (found_) return;
    found_ = true;
    if (SceneObject* text = object().find("CountTimeText")) countTimeText = text->getComponent<Text>();
    if (!countTimeText)
        log::warn("Zintar_GameOverPanel: no countdown text 'CountTimeText' under '{}'", object().path());
    gameOverPanel = object().find("BG");
    if (!gameOverPanel) {
        log::error("Zintar_GameOverPanel: no game-over screen 'BG' under '{}'", object().path());
        return;
    }
    const SceneObject* bg = gameOverPanel.get();
    closeButton = componentAt<Button>(bg, "CloseButton");
    coinAgainButton = componentAt<Button>(bg, "CoinAgainButton");
    adAgainButton = componentAt<Button>(bg, "ADAgainButton");
    scoreText = componentAt<Text>(bg, "ScoreText");
    topScoreText = componentAt<Text>(bg, "TopText/TopScoreText");
    titleAnima = componentAt<SkeletonPlayer>(bg, "TitleAnima");
}

void Zintar_GameOverPanel::setText(const std::string& text) {
    if (Text* label = countTimeText.get()) label->setText(text);
}

void Zintar_GameOverPanel::showText(bool show) {
    if (Text* label = countTimeText.get()) label->object().setActive(show);
}

void Zintar_GameOverPanel::onFrame() {
    if (!isCountTime) return;
    if (countTime > 0) {
        setText(FormatF2(countTime));
        countTime -= world().clock().deltaTime();
        return;
    }
    countdownEnded();
}

void Zintar_GameOverPanel::countdownEnded() {
    // 1.
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudio("gameOver");
    // 2.
    playTitle();
    // 3.
    ShowPanelScore();
    // 4.
    countTime = kCountTime;
    // Without this the next frame would start counting down again behind the screen.
    isCountTime = false;
    setText("");
    log::info("游戏结束");
    // 5. A new showing: one video revive may be granted in it.
    ++showing_;
    // A reward from an earlier showing can still arrive later; the new number makes
    // ADAgainButtonClick's callback drop it, so clearing this flag does not let it through.
    reviveGranted_ = false;
    if (SceneObject* screen = gameOverPanel.get()) screen->setActive(true);
}

// Starts the title from scratch at each showing. The skin is "en" for the language "en" and "ch"
// otherwise, also when there is no manager.
void Zintar_GameOverPanel::playTitle() {
    SkeletonPlayer* title = titleAnima.get();
    if (!title) return;
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    title->initialize(true);
    title->setSkin(manager && manager->Language() == "en" ? "en" : "ch");
    title->setAnimation(0, "01_appear", false);
    const float appear = title->animationDuration("01_appear").value_or(0.0f);
    // The delay is what remains of kTitleIdleAt after the appearing animation, held at 0 when that
    // animation is longer. An unknown length counts as 0.
    title->addAnimation(0, "02_idle", true, std::max(0.0f, kTitleIdleAt - appear));
}

void Zintar_GameOverPanel::ShowPanelScore() {
    const Zintar_ScorePanel* score = Zintar_ScorePanel::Instance;
    // Without a score panel the score reads 0, as the top score does when nothing is stored.
    if (Text* t = scoreText.get()) t->setText(std::to_string(score ? score->ScoreCount() : 0));
    if (Text* t = topScoreText.get()) t->setText(std::to_string(store().getInt(kTopScoreKey, 0)));
}

void Zintar_GameOverPanel::StartCountTime() {
    // A start during a pause is remembered, not run: the last resume copies tempState back and the
    // countdown begins then.
    if (pauses_ > 0) {
        tempState = true;
        return;
    }
    isCountTime = true;
}

// Clears the time but not the pause count, so a stop inside a pause still needs its resumes before
// the text is visible again.
void Zintar_GameOverPanel::StopCountTime() {
    isCountTime = false;
    // A resume after a stop does not start it again.
    tempState = false;
    countTime = kCountTime;
    setText("");
}

void Zintar_GameOverPanel::PauseCountTime() {
    // A second pause must not save the state: isCountTime is already false by then, and the
    // running countdown would be forgotten.
    if (pauses_++ > 0) return;
    tempState = isCountTime;
    isCountTime = false;
    showText(false);
}

// The resume that pairs with PauseCountTime; despite its name it leaves countTime alone, so
// counting goes on from where it stood. After two pauses the first call just lowers the count to
// 1, and the second restores the state.
void Zintar_GameOverPanel::ResetCountTime() {
    // A resume without its pause does nothing.
    if (pauses_ == 0) return;
    if (--pauses_ > 0) return;
    isCountTime = tempState;
    showText(true);
}

// Drops the open pauses in one step, however many there are, and restores the state saved by the
// first. Resumes that arrive afterwards find the count at 0 and do nothing.
void Zintar_GameOverPanel::ForgetPauses() {
    ++pauseRound_;
    if (pauses_ == 0) return;
    pauses_ = 0;
    isCountTime = tempState;
    tempState = false;
    showText(true);
}

void Zintar_GameOverPanel::CloseButtonClick() {
    if (SceneObject* screen = gameOverPanel.get()) screen->setActive(false);
    // The same full reset as the settings' restart.
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->StartOverFromFirstTarget();
}

// Goes on at the current target index, where CloseButtonClick starts over from the first. The
// countdown needs no reset here, since countdownEnded has already done it.
void Zintar_GameOverPanel::revive() {
    if (SceneObject* screen = gameOverPanel.get()) screen->setActive(false);
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->ClearByGameOVer();
    manager->SetTargetIndexByNewGame(manager->TargetIndex());
}

void Zintar_GameOverPanel::CoinAgainButtonClick() {
    Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!wallet) {
        log::error("Zintar_GameOverPanel: no wallet; no revive for coins");
        return;
    }
    // A short balance shows the wallet's toast; the screen stays.
    if (!wallet->SubGoldCount(kReviveCost)) return;
    revive();
}

void Zintar_GameOverPanel::ADAgainButtonClick() {
    auto* sdk = pomeru::PomeruSDKManager::GetInstance();
    if (!sdk) {
        log::error("Zintar_GameOverPanel: no SDK facade; no video");
        return;
    }
    Ref<Zintar_GameOverPanel> self(this);
    const int showing = showing_;
    sdk->showRewardVideo(
        [self, showing] {
            Zintar_GameOverPanel* panel = self.get();
            SceneObject* screen = panel ? panel->gameOverPanel.get() : nullptr;
            // The reward counts just for the showing it was started in, once, and while the screen
            // is still visible. If the player has meanwhile paid coins or closed the screen, a
            // late reward must not clear the running game.
            if (!screen || panel->showing_ != showing || panel->reviveGranted_ || !screen->activeInHierarchy()) return;
            panel->reviveGranted_ = true;
            panel->revive();
        },
        [] {});
}

} // namespace zintar
