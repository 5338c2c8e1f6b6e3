/*
 * Refits the object's rect to the device's insets on creation and again each frame, so anchors,
 * pivot, size or position set elsewhere do not last.
 */
#include "platform/ui/safe_area.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {

void SafeArea::apply() {
    auto* layout = object().getComponent<RectLayout>();
    const Canvas* canvas = layerCanvasOf(object());
    if (!layout || !canvas) return;
    Device::Insets insets;
    if (const Device* device = world().service<Device>()) insets = device->safeAreaInsets();
    const float scale = canvas->scaleFactor();
    const float left = static_cast<float>(insets.left) / scale, right = static_cast<float>(insets.right) / scale;
    const float bottom = static_cast<float>(insets.bottom) / scale, top = static_cast<float>(insets.top) / scale;
    layout->setAnchors({0, 0}, {1, 1});
    layout->setPivot({0.5f, 0.5f});
    layout->setSizeDelta({-(left + right), -(bottom + top)});
    // With a left inset of 40 pixels at scale 2, the rect is 20 units narrower and its centre
    // moves 10 right, so the right edge stays put.
    layout->setAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

} // namespace platform
