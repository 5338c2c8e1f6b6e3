/*
 * Closes a panel by deactivating the object it sits on.
 */
#include "board/Zintar_PanelAnima.hpp"

#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_PanelAnima::ClockButtonClick() {
    object().setActive(false);
}

} // namespace zintar
