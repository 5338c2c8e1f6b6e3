/*
 * Runs the reward screens, level label and camera shakes through replaceable function pointers or
 * plain fallbacks. Screens install their handlers in file-level state; each call checks for its
 * handler first and otherwise logs, sets a plain text or, for the level-clear screen, starts a
 * timer that leads back to the game manager.
 */
#include "board/later_standins.hpp"

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"

namespace zintar {

namespace {
// Seconds the stand-in leaves the level-clear screen up before claiming.
constexpr float kLevelClearClaimDelay = 1.5f;

RewardScreenHandlers rewardScreens;
} // namespace

void SetRewardScreenHandlers(const RewardScreenHandlers& handlers) {
    // Copies the whole set, so a handler left null in the new set drops the one installed before.
    rewardScreens = handlers;
}

void ShowLevelClearScreen(platform::SceneObject& panel) {
    // A handler that returns false declines the panel, and the timed claim below runs instead.
    if (rewardScreens.levelClear && rewardScreens.levelClear(panel)) return;
    platform::log::info("ShowLevelClearScreen: the level-clear rewards are claimed in {} s", kLevelClearClaimDelay);
    platform::Ref<platform::SceneObject> ref(&panel);
    pomeru::PomeruSDKTimer::Once(
        kLevelClearClaimDelay,
        [ref] {
            if (ref) ref->setActive(false);
            // The manager is read when the timer fires, not captured earlier, so the one current
            // at that moment is used, or none.
            if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->TongGuanJiangLi();
        },
        &panel);
}

void ShowUpgradePanel(platform::SceneObject* panel, int level) {
    if (rewardScreens.upgrade) return rewardScreens.upgrade(panel, level);
    platform::log::info("ShowUpgradePanel: the reward of level {} would be offered", level);
}

namespace {
void (*levelLabelWriter)(platform::Text*, int) = nullptr;
}

void SetLevelLabelWriter(void (*writer)(platform::Text*, int)) {
    levelLabelWriter = writer;
}

void SetLevelLabel(platform::Text* label, int level) {
    // Checked before the writer, so an installed writer never receives a null label.
    if (!label) return;
    if (levelLabelWriter) return levelLabelWriter(label, level);
    label->setText("Lv." + std::to_string(level));
}

void ShowChestReward() {
    if (rewardScreens.chestReward) return rewardScreens.chestReward();
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    const Zintar_RewardData reward = manager->GetBaoXiangData();
    platform::log::info("ShowChestReward: the chest gives {} x {}", reward.name, reward.value);
}

void ShakeCameraOnce() {
    platform::log::info("ShakeCameraOnce: the camera would shake");
}

void StartCameraShake() {
    platform::log::info("StartCameraShake: the camera would shake for a while");
}

} // namespace zintar
