/*
 * Forwards panel and camera requests to the installed function pointers. Null panels are dropped
 * first, so the handlers can take a reference, and each pointer is tested separately, so a partly
 * filled set works.
 */
#include "board/screen_seams.hpp"

#include "platform/scene/scene_object.hpp"

namespace zintar {

namespace {
ScreenSeams installed;
}

void SetScreenSeams(const ScreenSeams& seams) {
    installed = seams;
}

const ScreenSeams& CurrentScreenSeams() {
    return installed;
}

void ShowPanel(platform::SceneObject* panel) {
    if (!panel) return;
    if (installed.showPanel) return installed.showPanel(*panel);
    panel->setActive(true);
}

void HidePanel(platform::SceneObject* panel) {
    if (!panel) return;
    if (installed.hidePanel) return installed.hidePanel(*panel);
    panel->setActive(false);
}

void ShakeCamera() {
    if (installed.shakeCamera) installed.shakeCamera();
}

} // namespace zintar
