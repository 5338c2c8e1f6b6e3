// Stand-ins for calls into rules that are not written yet: each is one function, replaced when its rule comes.
#pragma once

#include <string>

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace zintar {

// The level-clear screen `panel` was shown. Through the handler the screens install when the panel is theirs; else
// the stand-in claims its rewards after a moment (as its claim button would), hides it and runs the level-clear
// sequence (hiding the screen first drops the claim).
void ShowLevelClearScreen(platform::SceneObject& panel);
// The level-up reward screen `panel` (none when the scene has none) for the level just reached: through the installed
// handler, else a log line.
void ShowUpgradePanel(platform::SceneObject* panel, int level);
// The level bar's label with the level as its first parameter: through the writer installed by the screens (the
// localised label "level"), else "Lv." and the level.
void SetLevelLabel(platform::Text* label, int level);
void SetLevelLabelWriter(void (*writer)(platform::Text* label, int level));

// The chest reward screen, opened when a collected chest has flown off: through the installed handler; else the
// stand-in takes the next reward of the chest cycle (GetBaoXiangData) and notes it, paying nothing.
void ShowChestReward();

// The screens' handlers behind the three calls above (none restores the stand-in). A level-clear handler answers
// whether it took the panel.
struct RewardScreenHandlers {
    bool (*levelClear)(platform::SceneObject& panel) = nullptr;
    void (*upgrade)(platform::SceneObject* panel, int level) = nullptr;
    void (*chestReward)() = nullptr;
};
void SetRewardScreenHandlers(const RewardScreenHandlers& handlers);
// The camera's short shake (the horn) and its longer one (the bomb).
void ShakeCameraOnce();
void StartCameraShake();

} // namespace zintar
