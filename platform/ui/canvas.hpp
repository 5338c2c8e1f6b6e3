// The Canvas component: a screen layer of UI objects with its sorting order and its scaling to the screen.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

enum class CanvasRenderMode {
    // Drawn over the 3D scene in screen space.
    Overlay,
    // Drawn by a camera; the camera is only data here, layout is the same as an overlay's.
    Camera,
};

enum class CanvasScaleMode {
    // One canvas unit is `constantScaleFactor` pixels.
    ConstantPixelSize,
    // Scales the reference resolution to the screen, matching its width, its height or a blend of the two.
    ScaleWithScreenSize,
};

// How a canvas that scales with the screen size meets a screen of another shape than its reference resolution.
enum class CanvasScreenMatch {
    // A log-space blend of the width and height ratios (matchWidthOrHeight).
    MatchWidthOrHeight,
    // The smaller ratio: the whole reference resolution fits on the screen, whatever its shape.
    Expand,
    // The larger ratio: the screen fits inside the reference resolution.
    Shrink,
};

// A canvas with no canvas above it is a root: its rect covers the screen in canvas units (screen pixels divided
// by the scale factor), its pivot at the centre. A canvas under another is laid out like any UI object and uses
// the root's scale; with override sorting it draws as a layer of its own at its own sorting order.
class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    CanvasRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    // The camera of a Camera canvas.
    SceneObject* camera() const { return camera_.get(); }
    void setCamera(SceneObject* camera);
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float distance) { planeDistance_ = distance; }

    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    // Non-positive sizes are ignored with a warning.
    void setReferenceResolution(Vec2 resolution);
    CanvasScreenMatch screenMatch() const { return screenMatch_; }
    void setScreenMatch(CanvasScreenMatch match) { screenMatch_ = match; }
    // 0 matches the width, 1 the height; clamped to [0, 1].
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = clamp01(match); }
    float constantScaleFactor() const { return constantScaleFactor_; }
    void setConstantScaleFactor(float factor);

    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool override) { overrideSorting_ = override; }

    bool isRootCanvas() const;
    // The root canvas this one belongs to (itself for a root).
    const Canvas& rootCanvas() const;
    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // Pixels per canvas unit on a screen of `screenSize` pixels, by this canvas's own scaler settings.
    float scaleFactorFor(Vec2 screenSize) const;
    // The root canvas's size in canvas units.
    Vec2 canvasSize() const;
    // The sorting order the canvas draws at: its own for a root or an override, else its parent layer's.
    int effectiveSortingOrder() const;

    // Scale with screen size: log2-space blend of the width and height ratios, so that a match of 0.5 on a
    // screen twice as wide and as tall as the reference gives 2, and one of double width only gives √2.
    static float scaleWithScreenSize(Vec2 screenSize, Vec2 referenceResolution, float match);

    void settings(SettingsVisitor& s) override;

private:
    int sortingOrder_ = 0;
    CanvasRenderMode renderMode_ = CanvasRenderMode::Overlay;
    Ref<SceneObject> camera_;
    float planeDistance_ = 100.0f;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{540, 960};
    CanvasScreenMatch screenMatch_ = CanvasScreenMatch::MatchWidthOrHeight;
    float match_ = 0.0f;
    float constantScaleFactor_ = 1.0f;
    bool overrideSorting_ = false;
};

// The canvas whose layer `object` draws in (the nearest override or root canvas at or above it), or nullptr.
const Canvas* layerCanvasOf(const SceneObject& object);

} // namespace platform
