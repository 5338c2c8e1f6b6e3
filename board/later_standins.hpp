// Stand-ins for calls into rules that are not written yet: each is one function, replaced when its rule comes.
#pragma once

#include <string>

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace zintar {

// The level-clear screen `panel` was shown: the stand-in claims its rewards after a moment (as its claim button
// would), hides it and runs the level-clear sequence. Hiding the screen first drops the claim.
void ShowLevelClearScreen(platform::SceneObject& panel);
// The level-up reward screen for the level just reached.
void ShowUpgradePanel(int level);
// The level bar's label with the level as its first parameter: through the writer installed by the screens (the
// localised label "level"), else "Lv." and the level.
void SetLevelLabel(platform::Text* label, int level);
void SetLevelLabelWriter(void (*writer)(platform::Text* label, int level));

// The chest reward screen, opened when a collected chest has flown off: the stand-in takes the next reward of the
// chest cycle (GetBaoXiangData) and notes it; nothing is paid yet.
void ShowChestReward();

} // namespace zintar
