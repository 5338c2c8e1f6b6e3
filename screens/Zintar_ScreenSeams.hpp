// How the skin and check-in screens open and close one another: through the panel animation when the screen has it.
#pragma once

namespace platform {
class SceneObject;
}

namespace zintar {

// Opens and closes a screen (its show and hide animations).
void ShowScreen(platform::SceneObject& panel);
void HideScreen(platform::SceneObject& panel);

} // namespace zintar
