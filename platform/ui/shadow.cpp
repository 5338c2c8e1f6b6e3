/*
 * Passes the shadow's fields to a settings visitor and repairs the multiplier afterwards.
 */
#include "platform/ui/shadow.hpp"

namespace platform {

void Shadow::settings(SettingsVisitor& s) {
    s("color", color);
    s("offset", offset);
    s("sprite", sprite);
    sliceBorderSetting(s, "border", border);
    s("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    // Negated so that NaN becomes 1 too, like zero and negatives.
    if (!(pixelsPerUnitMultiplier > 0)) pixelsPerUnitMultiplier = 1.0f;
    s("spread", spread);
}

} // namespace platform
