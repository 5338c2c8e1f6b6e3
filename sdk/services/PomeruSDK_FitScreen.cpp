/*
 * Fits an object to its parent by setting a uniform local scale and enlarging its rect by the
 * inverse. fit() runs at creation and on each late frame, computing afresh from the parent's size,
 * so repeated calls do not accumulate.
 */
#include "sdk/services/PomeruSDK_FitScreen.hpp"

#include <algorithm>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"

namespace pomeru {

void PomeruSDK_FitScreen::settings(platform::SettingsVisitor& s) {
    s("designSize", designSize);
}

float PomeruSDK_FitScreen::scaleFor(platform::Vec2 room, platform::Vec2 design) {
    // Returning 1 here keeps a zero size from causing a division by zero, both below and in fit(),
    // which divides by the scale.
    if (room.x <= 0 || room.y <= 0 || design.x <= 0 || design.y <= 0) return 1.0f;
    return std::min({1.0f, room.x / design.x, room.y / design.y});
}

void PomeruSDK_FitScreen::fit() {
    platform::SceneObject* parent = object().parent();
    auto* rect = object().getComponent<platform::RectLayout>();
    if (!rect || !parent) return;
    // A canvas root has no rect of its own: its room is the canvas's size.
    platform::Vec2 room{};
    if (auto* parentRect = parent->getComponent<platform::RectLayout>()) {
        room = parentRect->rect().size();
    } else if (auto* canvas = parent->getComponent<platform::Canvas>()) {
        room = canvas->canvasSize();
    } else {
        return;
    }
    const float s = scaleFor(room, designSize);
    object().transform().setLocalScale({s, s, 1});
    rect->setAnchors({0, 0}, {1, 1});
    // With stretched anchors the rect measures room plus delta, that is room / s. A 360x1280 room
    // and a 720x1280 design give s = 0.5 and a delta of 360x1280; the 720x2560 rect then covers
    // 360x1280 once scaled.
    rect->setSizeDelta({room.x / s - room.x, room.y / s - room.y});
}

} // namespace pomeru
