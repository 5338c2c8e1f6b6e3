/*
 * Turns the mask's rect into fractions of the screen and hands them to the renderer as its clip.
 * Publish runs on start and on each show, and clip_ remembers the result so that onHide can tell
 * its own clip from another's.
 */
#include "board/Zintar_MaskPlus.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/ui_system.hpp"

namespace zintar {

void Zintar_MaskPlus::Publish() {
    if (!object().getComponent<RectMask>()) object().addComponent<RectMask>();
    const auto* layout = object().getComponent<RectLayout>();
    if (!layout) {
        log::warn("Zintar_MaskPlus: '{}' has no rect to clip to", object().path());
        return;
    }
    const Vec2 screen = UiSystem::screenSizeOf(world());
    // Avoids dividing by zero; the earlier clip stays as it was.
    if (screen.x <= 0 || screen.y <= 0) return;
    // The rect's screen bounds hold for canvases drawn by a camera too: they are laid out like overlays.
    const Rect r = layout->screenRect();
    // Parts off the screen are cut: on a 1000 wide screen, a rect from -100 to 500 gives left 0,
    // right 0.5.
    const float left = std::clamp(r.x / screen.x, 0.0f, 1.0f), right = std::clamp(r.xMax() / screen.x, 0.0f, 1.0f);
    const float bottom = std::clamp(r.y / screen.y, 0.0f, 1.0f), top = std::clamp(r.yMax() / screen.y, 0.0f, 1.0f);
    clip_ = Rect{left, bottom, right - left, top - bottom};
    if (Renderer* renderer = Renderer::of(world())) renderer->setScreenClip(clip_);
}

void Zintar_MaskPlus::onStart() {
    Publish();
}

void Zintar_MaskPlus::onShow() {
    Publish();
}

void Zintar_MaskPlus::onHide() {
    Renderer* renderer = Renderer::of(world());
    if (renderer && clip_ && renderer->screenClip() == clip_) renderer->setScreenClip(std::nullopt);
}

} // namespace zintar
