/*
 * Passes a graphic's colour and raycast flag to the settings visitor, but not its tint.
 */
#include "platform/ui/graphic.hpp"

namespace platform {

void Graphic::settings(SettingsVisitor& s) {
    s("color", color_);
    s("raycastTarget", raycastTarget_);
}

} // namespace platform
