// Calls from the skin and check-in screens into screens that come with their own rules: each is one function, wired
// in one place when its screen comes.
#pragma once

namespace platform {
class SceneObject;
}

namespace zintar {

// Opens and closes a screen (its show and hide animations).
void ShowScreen(platform::SceneObject& panel);
void HideScreen(platform::SceneObject& panel);
// The coin reward panel over the current screen, paying `num` coins; `type` 2 is the skin screen's gift.
void ShowCoinReward(int type, int num);

} // namespace zintar
