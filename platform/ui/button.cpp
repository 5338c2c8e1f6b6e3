/*
 * Runs the onClick handlers on a pointer click, but only while the button is interactable.
 */
#include "platform/ui/button.hpp"

namespace platform {

void Button::onPointerClick(const PointerEvent&) {
    if (isInteractable()) onClick.invoke();
}

} // namespace platform
