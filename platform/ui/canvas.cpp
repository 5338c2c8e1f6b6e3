/*
 * Works out how many pixels a canvas unit covers, how large the root canvas is in those units and
 * which canvas sets an object's drawing order. The parents are walked on each call and nothing is
 * cached, so a changed hierarchy takes effect at once. Scale comes from the topmost canvas,
 * sorting from the nearest override or root. The reference resolution and constant factor are kept
 * positive on every path that changes them, because sizes are divided by them.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

// Starts at the parent, so a canvas on the object itself is not found; the nearest one above wins.
const Canvas* canvasAbove(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        if (const auto* c = o->getComponent<Canvas>()) return c;
    }
    return nullptr;
}

} // namespace

void Canvas::setReferenceResolution(Vec2 resolution) {
    // The negated test also rejects NaN, which would slip past a check for <= 0.
    if (!(resolution.x > 0 && resolution.y > 0)) {
        log::warn("canvas reference resolution {}x{} ignored: both sides must be positive", resolution.x, resolution.y);
        return;
    }
    referenceResolution_ = resolution;
}

void Canvas::setConstantScaleFactor(float factor) {
    if (!(factor > 0)) {
        log::warn("canvas scale factor {} ignored: it must be positive", factor);
        return;
    }
    constantScaleFactor_ = factor;
}

void Canvas::setCamera(SceneObject* camera) {
    camera_ = Ref<SceneObject>(camera);
}

bool Canvas::isRootCanvas() const {
    return canvasAbove(object()) == nullptr;
}

// Climbs from canvas to canvas until none lies above; the last one reached is the root.
const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    while (const Canvas* above = canvasAbove(root->object())) root = above;
    return *root;
}

float Canvas::scaleWithScreenSize(Vec2 screenSize, Vec2 referenceResolution, float match) {
    // Falls back to 1 for an empty screen or reference, where the ratios below would have no
    // finite logarithm.
    if (!(screenSize.x > 0 && screenSize.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite. With ratios 2 and 0.5
    // and a match of 0.5, the logs 1 and -1 blend to 0 and the scale is 1; a plain average would
    // give 1.25.
    return std::exp2(lerp(logWidth, logHeight, match));
}

float Canvas::scaleFactorFor(Vec2 screenSize) const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor_;
    // An empty screen skips this branch and gets the fallback of 1 from scaleWithScreenSize().
    if (screenMatch_ != CanvasScreenMatch::MatchWidthOrHeight && screenSize.x > 0 && screenSize.y > 0) {
        // A 1080x1440 screen with a 540x960 reference gives ratios 2 and 1.5: Expand picks 1.5,
        // Shrink picks 2.
        const float wide = screenSize.x / referenceResolution_.x, tall = screenSize.y / referenceResolution_.y;
        return screenMatch_ == CanvasScreenMatch::Expand ? std::min(wide, tall) : std::max(wide, tall);
    }
    return scaleWithScreenSize(screenSize, referenceResolution_, match_);
}

float Canvas::scaleFactor() const {
    // The root's scaler settings are used, so those of a nested canvas have no effect here.
    return rootCanvas().scaleFactorFor(UiSystem::screenSizeOf(world()));
}

Vec2 Canvas::canvasSize() const {
    // A 1080x1440 screen at a scale of 1.5 is 720x960 canvas units.
    return UiSystem::screenSizeOf(world()) / scaleFactor();
}

int Canvas::effectiveSortingOrder() const {
    // The search starts at this canvas's own object, so a root or an override finds itself. Under
    // a root of order 10, a nested canvas of order 5 draws at 10 without override sorting and at 5
    // with it.
    const Canvas* layer = layerCanvasOf(object());
    return layer ? layer->sortingOrder_ : sortingOrder_;
}

void Canvas::settings(SettingsVisitor& s) {
    s("sortingOrder", sortingOrder_);
    enumSetting(s, "renderMode", renderMode_,
                {{CanvasRenderMode::Overlay, "overlay"}, {CanvasRenderMode::Camera, "camera"}});
    s("camera", camera_);
    s("planeDistance", planeDistance_);
    enumSetting(s, "scaleMode", scaleMode_,
                {{CanvasScaleMode::ConstantPixelSize, "constantPixelSize"},
                 {CanvasScaleMode::ScaleWithScreenSize, "scaleWithScreenSize"}});
    // The visitor works on a copy so that a changed value goes through the setter: a non-positive
    // size is warned about and the old one stays.
    Vec2 reference = referenceResolution_;
    s("referenceResolution", reference);
    if (!(reference == referenceResolution_)) setReferenceResolution(reference);
    enumSetting(s, "screenMatch", screenMatch_,
                {{CanvasScreenMatch::MatchWidthOrHeight, "matchWidthOrHeight"},
                 {CanvasScreenMatch::Expand, "expand"},
                 {CanvasScreenMatch::Shrink, "shrink"}});
    s("matchWidthOrHeight", match_);
    // The visitor wrote to the field directly, so the range is restored here: 1.5 becomes 1.
    match_ = clamp01(match_);
    // Visited as a copy for the same reason as the reference resolution.
    float factor = constantScaleFactor_;
    s("scaleFactor", factor);
    if (factor != constantScaleFactor_) setConstantScaleFactor(factor);
    s("overrideSorting", overrideSorting_);
}

const Canvas* layerCanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (const auto* c = o->getComponent<Canvas>()) {
            // A nested canvas without override sorting is passed over, since it draws in the layer
            // of a canvas above it.
            if (c->overrideSorting() || c->isRootCanvas()) return c;
        }
    }
    return nullptr;
}

} // namespace platform
