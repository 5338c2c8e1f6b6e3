/*
 * Forwards opening and closing to Zintar_PanelAnima, so callers need not include that class.
 */
#include "screens/Zintar_ScreenSeams.hpp"

#include "screens/Zintar_PanelAnima.hpp"

namespace zintar {

void ShowScreen(platform::SceneObject& panel) {
    Zintar_PanelAnima::Show(panel);
}

void HideScreen(platform::SceneObject& panel) {
    Zintar_PanelAnima::Hide(panel);
}

} // namespace zintar
