/*
 * Computes a UI object's rect and its mapping to screen pixels by walking up to the root canvas
 * and then building frames back down to the object. The walk also writes: it places the Transforms
 * along that path, so even the const queries can move them. Each placement of a RectLayout records
 * the Transform's version and position. A different version later means other code touched the
 * Transform, and its position is folded into anchoredPosition_ before the next placement
 * overwrites it. Frames are not cached, so each query repeats the walk.
 */
#include "platform/ui/rect_layout.hpp"

#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Writes only on a difference and keeps z, which the layout does not use.
void placeTransform(Transform& t, Vec2 position) {
    Vec3 p = t.localPosition();
    if (p.x != position.x || p.y != position.y) t.setLocalPosition({position.x, position.y, p.z});
}

} // namespace

Vec2 RectLayout::anchoredPosition() const {
    absorbTransformMove();
    return anchoredPosition_;
}

void RectLayout::setAnchoredPosition(Vec2 v) {
    // A pending move has to be taken in first. Otherwise the next query would still see the
    // version mismatch and replace v with a value derived from the Transform.
    absorbTransformMove();
    anchoredPosition_ = v;
}

void RectLayout::absorbTransformMove() const {
    const Transform& t = object().transform();
    // Before the first placement there is no recorded version to compare with, so the Transform's
    // own position is ignored and anchoredPosition_ stands.
    if (!placed_ || t.version() == placedVersion_) return;
    SceneObject* parent = object().parent();
    if (auto frame = parent ? UiLayout::resolve(*parent, UiSystem::screenSizeOf(world())) : std::nullopt) {
        absorbTransformMove(*frame);
        return;
    }
    // Out of the canvas: only the move itself is known.
    Vec3 p = t.localPosition();
    anchoredPosition_ += Vec2{p.x - placedPosition_.x, p.y - placedPosition_.y};
    // Recording the new position keeps the same move from being added twice.
    placedPosition_ = {p.x, p.y};
    placedVersion_ = t.version();
}

void RectLayout::absorbTransformMove(const UiFrame& parent) const {
    const Transform& t = object().transform();
    if (!placed_ || t.version() == placedVersion_) return;
    // The local position is relative to the current parent, which may not be the one it was placed in.
    Vec3 p = t.localPosition();
    // Reverses the sum in childFrame (anchor point plus anchoredPosition_), so the placement that
    // follows leaves the object where it was moved to.
    anchoredPosition_ = Vec2{p.x, p.y} - anchorPoint(parent);
    placedPosition_ = {p.x, p.y};
    placedVersion_ = t.version();
}

Vec2 RectLayout::anchorPoint(const UiFrame& parent) const {
    Vec2 size = parent.rect.size();
    // With a parent rect from -100 to 100, anchors 0 and 1 and a pivot of 0.25, the point is -100
    // + 200 * 0.25 = -50.
    return parent.rect.min() + mul(size, anchorMin_ + mul(anchorMax_ - anchorMin_, pivot_));
}

void RectLayout::setSize(Vec2 size) {
    Vec2 parentSize{};
    if (SceneObject* parent = object().parent()) {
        if (auto frame = UiLayout::resolve(*parent, UiSystem::screenSizeOf(world()))) parentSize = frame->rect.size();
    }
    // Reverses the size sum in childFrame: anchors 0 and 1 in a parent 400 wide turn a size of 300
    // into a sizeDelta of -100. Without a parent frame the parent size counts as zero, and
    // sizeDelta becomes the size itself.
    sizeDelta_ = size - mul(anchorMax_ - anchorMin_, parentSize);
}

std::optional<Affine2> RectLayout::localToScreen() const {
    auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()));
    if (!frame) return std::nullopt;
    return frame->toScreen;
}

bool RectLayout::isUnderCanvas() const {
    return UiLayout::resolve(object(), UiSystem::screenSizeOf(world())).has_value();
}

Rect RectLayout::rect() const {
    if (auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()))) return frame->rect;
    // Not under a canvas: the rect as if the parent had no size.
    return {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

std::array<Vec2, 4> RectLayout::screenCorners() const {
    auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()));
    if (!frame) return {};
    return mapCorners(frame->toScreen, frame->rect);
}

std::array<Vec3, 4> RectLayout::worldCorners() const {
    std::array<Vec3, 4> out;
    auto corners = screenCorners();
    for (std::size_t i = 0; i < 4; ++i) out[i] = {corners[i].x, corners[i].y, 0};
    return out;
}

Rect RectLayout::screenRect() const {
    return boundsOf(screenCorners());
}

Rect RectLayout::canvasRect() const {
    const Canvas* canvas = object().getComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    Rect r = screenRect();
    // At a scale of 2, an edge 300 pixels from the left is at 150 units. With no canvas found the
    // pixels are returned undivided.
    return {r.x / scale, r.y / scale, r.width / scale, r.height / scale};
}

Vec2 RectLayout::screenCenter() const {
    auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()));
    if (!frame) return {};
    return frame->toScreen.apply(frame->rect.center());
}

std::optional<Vec2> RectLayout::screenToLocal(Vec2 screenPoint) const {
    auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()));
    if (!frame) return std::nullopt;
    auto inverse = frame->toScreen.inverse();
    if (!inverse) return std::nullopt;
    return inverse->apply(screenPoint);
}

// Tests in local space, so a turned rect is hit by its real shape and not by its bounding box.
bool RectLayout::containsScreenPoint(Vec2 screenPoint) const {
    auto frame = UiLayout::resolve(object(), UiSystem::screenSizeOf(world()));
    if (!frame) return false;
    auto inverse = frame->toScreen.inverse();
    return inverse && frame->rect.contains(inverse->apply(screenPoint));
}

void RectLayout::settings(SettingsVisitor& s) {
    s("anchorMin", anchorMin_);
    s("anchorMax", anchorMax_);
    s("pivot", pivot_);
    s("sizeDelta", sizeDelta_);
    s("anchoredPosition", anchoredPosition_);
}

void RectLayout::describe(nlohmann::json& node) const {
    const Vec2 size = rect().size();
    node["size"] = {size.x, size.y};
}

// The local rect is centred on the origin. A 1920 by 1080 screen at scale 2 gives a 960 by 540
// rect starting at (-480, -270), and toScreen maps that corner to (960, 540) + 2 * (-480, -270) =
// (0, 0).
UiFrame UiLayout::rootFrame(const Canvas& canvas, Vec2 screenSize) {
    float scale = canvas.scaleFactorFor(screenSize);
    Vec2 size = screenSize / scale;
    Transform& t = canvas.object().transform();
    Vec2 centre = screenSize * 0.5f;
    placeTransform(t, centre);
    if (!(t.localScale() == Vec3{scale, scale, 1})) t.setLocalScale({scale, scale, 1});
    if (!(t.localRotation() == Quat::identity())) t.setLocalRotation(Quat::identity());
    Affine2 toScreen = Affine2::translation(centre) * Affine2::scaling(scale);
    return {toScreen, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

UiFrame UiLayout::childFrame(const UiFrame& parent, SceneObject& child) {
    Transform& t = child.transform();
    auto* layout = child.getComponent<RectLayout>();
    // Without a layout the Transform is an input: its position is read, never written, and the
    // parent's rect is passed on unchanged.
    if (!layout) {
        Vec3 p = t.localPosition();
        Vec2 offset{p.x, p.y};
        Affine2 local = Affine2::fromPose(offset, t.localRotation(), t.localScale());
        return {parent.toScreen * local, parent.rect};
    }
    // Must run before anchoredPosition_ is read below, or placeTransform would undo a move made by
    // other code.
    layout->absorbTransformMove(parent);
    Vec2 size = mul(layout->anchorMax_ - layout->anchorMin_, parent.rect.size()) + layout->sizeDelta_;
    Vec2 pivotPosition = layout->anchorPoint(parent) + layout->anchoredPosition_;

    placeTransform(t, pivotPosition);
    layout->placed_ = true;
    // Read after placing, so that the layout's own write is not taken for an outside move next
    // time.
    layout->placedVersion_ = t.version();
    layout->placedPosition_ = pivotPosition;

    Affine2 local = Affine2::fromPose(pivotPosition, t.localRotation(), t.localScale());
    // Puts the local origin at the pivot: a width of 380 with a pivot of 0.5 runs from -190 to
    // 190.
    Vec2 origin = -mul(layout->pivot_, size);
    return {parent.toScreen * local, {origin.x, origin.y, size.x, size.y}};
}

std::optional<UiFrame> UiLayout::resolve(SceneObject& object, Vec2 screenSize) {
    // Only a root canvas ends the walk; a nested one is framed like any other child.
    if (const auto* canvas = object.getComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        return rootFrame(*canvas, screenSize);
    }
    SceneObject* parent = object.parent();
    if (!parent) return std::nullopt;
    auto parentFrame = resolve(*parent, screenSize);
    // Parents are resolved before their children are placed, so a walk that finds no root canvas
    // has moved nothing.
    if (!parentFrame) return std::nullopt;
    return childFrame(*parentFrame, object);
}

} // namespace platform
