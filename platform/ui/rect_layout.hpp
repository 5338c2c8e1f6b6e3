// The RectLayout component: the rect of a UI object, anchored and pivoted inside its parent's rect.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

class Canvas;

// A UI object's rect and where it is on screen.
struct UiFrame {
    // Local space (origin at the pivot) to screen pixels.
    Affine2 toScreen;
    // Local rect, canvas units.
    Rect rect;
};

// Coordinates: screen pixels have their origin at the bottom-left corner of the screen with y up; canvas units are
// screen pixels divided by the root canvas's scale factor. Each rect has a local space with its origin at its pivot.
//
// Inside the parent's rect, the anchors mark a box (anchorMin and anchorMax as fractions of the parent's size);
// the rect is that box's size plus sizeDelta, and its pivot sits at anchoredPosition from the point of the box
// that matches the pivot. The object's local scale and rotation apply about the pivot (a rotation out of the
// screen plane is seen flattened, orthographically).
//
// The object's Transform follows: its local position is kept at the pivot (relative to the parent's pivot) and a
// root canvas is placed at the screen centre scaled by its scale factor, so world positions of UI objects are
// screen pixels. Transforms are placed by the layout pass (every frame's input phase) and by this component's
// queries. Code that moves the Transform (a tween, setPosition, a reparenting that keeps the world pose) moves
// anchoredPosition with it.
// An object under a canvas without a RectLayout has its parent's rect, moved, turned and scaled by its Transform.
// Tweens: tweens::size tweens the rect's size (setSize), tweens::anchorPosition its anchored position.
class RectLayout : public Component, public SizeTarget, public AnchoredPositionTarget {
public:
    static constexpr std::string_view kTypeName = "RectLayout";

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(Vec2 v) { pivot_ = v; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }
    void setAnchoredPosition(Vec2 v);
    // Sets sizeDelta so that the rect gets this size with the current anchors and parent.
    void setSize(Vec2 size);

    // Local rect (origin at the pivot), canvas units.
    Rect rect() const;
    // Bounds in canvas units, origin at the bottom-left of the root canvas.
    Rect canvasRect() const;
    // Bounds on screen, pixels.
    Rect screenRect() const;
    // Corners on screen: bottom-left, top-left, top-right, bottom-right (rotated and scaled as drawn).
    std::array<Vec2, 4> screenCorners() const;
    // The same corners as world positions (screen pixels, z 0).
    std::array<Vec3, 4> worldCorners() const;
    Vec2 screenCenter() const;
    // A screen point in this rect's local space (origin at the pivot); none when the rect is flattened to nothing
    // or the object is not under a canvas.
    std::optional<Vec2> screenToLocal(Vec2 screenPoint) const;
    bool containsScreenPoint(Vec2 screenPoint) const;
    // Local space to screen pixels; none when the object is not under a canvas.
    std::optional<Affine2> localToScreen() const;
    bool isUnderCanvas() const;

    // The driver's tree shows the rect's size in canvas units as "size".
    void describe(nlohmann::json& node) const override;

    Vec2 tweenSize() const override { return rect().size(); }
    void setTweenSize(Vec2 size) override { setSize(size); }
    Vec2 tweenAnchoredPosition() const override { return anchoredPosition(); }
    void setTweenAnchoredPosition(Vec2 position) override { setAnchoredPosition(position); }

    void settings(SettingsVisitor& s) override;

private:
    friend struct UiLayout;

    // Takes in a move of the Transform made since the layout last placed it (a reparenting included).
    void absorbTransformMove() const;
    // The same with the parent's frame at hand.
    void absorbTransformMove(const UiFrame& parent) const;
    // Where the anchors put the pivot before anchoredPosition, in the parent's local space.
    Vec2 anchorPoint(const UiFrame& parent) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{};
    mutable bool placed_ = false;
    mutable unsigned placedVersion_ = 0;
    mutable Vec2 placedPosition_{};
};

// The layout rules shared by the per-frame layout pass and the on-demand queries of RectLayout.
struct UiLayout {
    // A root canvas's frame on a screen of `screenSize` pixels; places the canvas's Transform.
    static UiFrame rootFrame(const Canvas& canvas, Vec2 screenSize);
    // The frame of `child` inside its parent's frame; places the child's Transform.
    static UiFrame childFrame(const UiFrame& parent, SceneObject& child);
    // Walks up to the root canvas; none when `object` is not under one.
    static std::optional<UiFrame> resolve(SceneObject& object, Vec2 screenSize);
};

} // namespace platform
