/*
 * Turns the mask's rect into screen fractions and hands them to the renderer as one global vector.
 * Publish does the work on start, on each show and on request; onHide withdraws the value. clip_
 * holds the rect as position and size for readers, while published_ holds the same rect as edges,
 * for comparison when hiding. Neither is cleared on hide, so clip() does not tell whether the
 * global is still set.
 */
#include "screens/Zintar_MaskPlus.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/ui_system.hpp"

namespace zintar {

void Zintar_MaskPlus::settings(SettingsVisitor& s) {
    s("cam", cam);
}

void Zintar_MaskPlus::describe(nlohmann::json& node) const {
    const Camera* camera = ClipCamera();
    node["clipCamera"] = camera ? nlohmann::json(camera->object().path()) : nlohmann::json(nullptr);
    if (clip_) node["clip"] = {clip_->x, clip_->y, clip_->xMax(), clip_->yMax()};
}

Camera* Zintar_MaskPlus::ClipCamera() const {
    if (Camera* camera = cam.get()) return camera;
    if (const auto* canvas = object().getComponentInParent<Canvas>();
        canvas && canvas->renderMode() == CanvasRenderMode::Camera && canvas->camera()) {
        // A canvas camera object without a Camera component falls through to the main camera.
        if (auto* camera = canvas->camera()->getComponent<Camera>()) return camera;
    }
    return Camera::main(world());
}

void Zintar_MaskPlus::Publish() {
    // Added before the early returns below, so the widgets are masked even when no global clip can
    // be published.
    if (!object().getComponent<RectMask>()) object().addComponent<RectMask>();
    const auto* layout = object().getComponent<RectLayout>();
    if (!layout) {
        log::warn("Zintar_MaskPlus: '{}' has no rect to clip to", object().path());
        return;
    }
    // Canvases are laid out in screen pixels whether drawn over everything or by a camera, so the rect's screen
    // bounds are its corners on the clip camera's frame, which is the screen unless it draws into a texture.
    const Camera* camera = ClipCamera();
    if (camera && !camera->targetTexture().empty()) {
        log::warn("Zintar_MaskPlus: '{}' is measured for '{}', which draws into a texture: nothing is clipped",
                  object().path(), camera->object().path());
        return;
    }
    const Vec2 screen = UiSystem::screenSizeOf(world());
    // Avoids dividing by zero; the clip published earlier stays in force.
    if (screen.x <= 0 || screen.y <= 0) return;
    const Rect r = layout->screenRect();
    // On a 1000 x 2000 screen, a rect from (-100, 500) to (500, 1500) gives left 0 (clamped from
    // -0.1), right 0.5, bottom 0.25 and top 0.75. A rect wholly off the screen collapses to zero
    // width or height.
    const float left = std::clamp(r.x / screen.x, 0.0f, 1.0f), right = std::clamp(r.xMax() / screen.x, 0.0f, 1.0f);
    const float bottom = std::clamp(r.y / screen.y, 0.0f, 1.0f), top = std::clamp(r.yMax() / screen.y, 0.0f, 1.0f);
    clip_ = Rect{left, bottom, right - left, top - bottom};
    published_ = std::array<float, 4>{left, bottom, right, top};
    if (Renderer* renderer = Renderer::of(world())) renderer->setGlobalVector(Renderer::kMaskClip, published_);
}

void Zintar_MaskPlus::onStart() {
    Publish();
}

void Zintar_MaskPlus::onShow() {
    Publish();
}

void Zintar_MaskPlus::onHide() {
    Renderer* renderer = Renderer::of(world());
    // Another mask may have published since; its value differs from ours and must survive this
    // hide.
    if (renderer && published_ && renderer->globalVector(Renderer::kMaskClip) == published_) {
        renderer->setGlobalVector(Renderer::kMaskClip, std::nullopt);
    }
}

} // namespace zintar
