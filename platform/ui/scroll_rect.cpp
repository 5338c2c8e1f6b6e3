/*
 * Scrolls a content rect behind a view by writing its anchoredPosition, from drags, wheel turns,
 * the position setters and a late step each frame that springs or coasts. View and content are
 * both measured in the space of the content's parent, the space anchoredPosition moves in, so an
 * overshoot can be added straight to a target position. A drag only places the content;
 * onLateFrame derives velocity_ from how far it moved between frames and uses it once dragging_ is
 * cleared. The same step reports changes through onValueChanged.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

// Below this many canvas units per second the content stops.
constexpr float kRestSpeed = 1.0f;
// Closer to its end than this (canvas units), a springing content is put there.
constexpr float kRestDistance = 0.5f;

float& at(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float at(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A critically damped spring from `current` to `target`: reaches it in about `smoothTime` seconds without
// overshooting; `speed` carries the motion from one step to the next.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) by a polynomial; for x of zero or more it stays between 0 and 1, so a
    // long frame cannot make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step went past the target from either side: from 0 to 10, a result of 10.3 is
    // put at 10 and the speed is dropped.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}

} // namespace

void ScrollRect::setContent(RectLayout* content) {
    content_ = Ref<RectLayout>(content);
    // Forgets the old content's position, so the switch is neither measured as speed nor reported
    // as a scroll.
    hasPrevious_ = false;
}

// Falls back to this object's own rect when no viewport is set.
RectLayout* ScrollRect::viewport() const {
    if (RectLayout* v = viewport_.get()) return v;
    return object().getComponent<RectLayout>();
}

void ScrollRect::setViewport(RectLayout* viewport) {
    viewport_ = Ref<RectLayout>(viewport);
}

void ScrollRect::setElasticity(float seconds) {
    // smoothDamp divides by this, so it must stay above zero.
    elasticity_ = std::max(seconds, 0.01f);
}

void ScrollRect::setDecelerationRate(float rate) {
    // Kept below 1 so that coasting content loses speed.
    deceleration_ = std::clamp(rate, 0.0f, 0.999f);
}

// Maps a distance past the end to the smaller one shown, keeping its sign. The result approaches
// viewSize but never passes it: 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float ScrollRect::rubberBand(float distance, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    const float shown = (1.0f - 1.0f / (std::fabs(distance) * 0.55f / viewSize + 1.0f)) * viewSize;
    return distance < 0.0f ? -shown : shown;
}

ScrollRect::Bounds ScrollRect::bounds() const {
    Bounds b;
    RectLayout* content = content_.get();
    RectLayout* view = viewport();
    if (!content || !view) return b;
    SceneObject* parent = content->object().parent();
    if (!parent) return b;
    auto frame = UiLayout::resolve(*parent, UiSystem::screenSizeOf(world()));
    if (!frame || !view->isUnderCanvas()) return b;
    auto inverse = frame->toScreen.inverse();
    if (!inverse) return b;
    // Going through screen corners makes the two rects comparable wherever the viewport sits in
    // the tree. A turned rect counts with its bounding box.
    auto inParent = [&](const std::array<Vec2, 4>& screen) {
        std::array<Vec2, 4> local;
        for (std::size_t i = 0; i < 4; ++i) local[i] = inverse->apply(screen[i]);
        return boundsOf(local);
    };
    const Rect v = inParent(view->screenCorners());
    const Rect c = inParent(content->screenCorners());
    b.viewMin = v.min();
    b.viewMax = v.max();
    b.contentMin = c.min();
    b.contentMax = c.max();
    b.valid = true;
    return b;
}

// Writes out only on success.
bool ScrollRect::parentPoint(Vec2 screenPoint, Vec2& out) const {
    RectLayout* content = content_.get();
    SceneObject* parent = content ? content->object().parent() : nullptr;
    if (!parent) return false;
    auto frame = UiLayout::resolve(*parent, UiSystem::screenSizeOf(world()));
    if (!frame) return false;
    auto inverse = frame->toScreen.inverse();
    if (!inverse) return false;
    out = inverse->apply(screenPoint);
    return true;
}

// Returns the correction that brings the content back into range after a move by delta, not the
// distance it is out. With a view of 0 to 100 and content of 0 to 300, a delta of 20 gives -20.
Vec2 ScrollRect::overshoot(Vec2 delta) const {
    Vec2 out;
    if (movement_ == ScrollMovement::Unrestricted) return out;
    const Bounds b = bounds();
    if (!b.valid) return out;
    const Vec2 pivot = content_->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls(axis)) continue;
        float lo = at(b.contentMin, axis), hi = at(b.contentMax, axis);
        const float viewLo = at(b.viewMin, axis), viewHi = at(b.viewMax, axis);
        // Content smaller than the view rests at the view's edge its pivot names.
        const float excess = (viewHi - viewLo) - (hi - lo);
        // Widens the content's range to the view's size. Content of 0 to 60 with pivot 1 in a view
        // of 0 to 100 counts as -40 to 60, so the correction is 40 and it rests at 60 to 100.
        if (excess > 0.0f) {
            lo -= excess * at(pivot, axis);
            hi += excess * (1.0f - at(pivot, axis));
        }
        lo += at(delta, axis);
        hi += at(delta, axis);
        // The range is now at least as large as the view, so it cannot fall short at both ends and
        // one branch is enough.
        if (lo > viewLo) {
            at(out, axis) = viewLo - lo;
        } else if (hi < viewHi) {
            at(out, axis) = viewHi - hi;
        }
    }
    return out;
}

Vec2 ScrollRect::contentPosition() const {
    RectLayout* content = content_.get();
    return content ? content->anchoredPosition() : Vec2{};
}

void ScrollRect::setContentPosition(Vec2 position) {
    moveContentTo(position);
}

void ScrollRect::moveContentTo(Vec2 position) {
    if (RectLayout* content = content_.get()) {
        if (!(content->anchoredPosition() == position)) content->setAnchoredPosition(position);
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 out;
    const Bounds b = bounds();
    if (!b.valid) return out;
    for (int axis = 0; axis < 2; ++axis) {
        const float range =
            (at(b.contentMax, axis) - at(b.contentMin, axis)) - (at(b.viewMax, axis) - at(b.viewMin, axis));
        // 0 means the lower or left edges meet, 1 the upper or right ones. Content from -50 to 250
        // in a view of 0 to 100 gives 50 / 200 = 0.25. An axis with nothing to scroll stays at 0.
        if (range > 1e-3f) at(out, axis) = (at(b.viewMin, axis) - at(b.contentMin, axis)) / range;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    const Bounds b = bounds();
    if (!b.valid) return;
    Vec2 target = contentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls(axis)) continue;
        const float range =
            (at(b.contentMax, axis) - at(b.contentMin, axis)) - (at(b.viewMax, axis) - at(b.viewMin, axis));
        if (range <= 0.0f) continue;
        // Solves the formula of normalizedPosition for the content's lower edge, then shifts the
        // target by the difference. The value is not clamped, so 1.2 places the content past its
        // end.
        const float wantedMin = at(b.viewMin, axis) - at(position, axis) * range;
        at(target, axis) += wantedMin - at(b.contentMin, axis);
    }
    stopMovement();
    moveContentTo(target);
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
    // The other axis is handed its own current value, so it stays where it is.
    setNormalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    setNormalizedPosition({normalizedPosition().x, value});
}

void ScrollRect::onPointerDown(const PointerEvent&) {
    stopMovement();
}

void ScrollRect::onBeginDrag(const PointerEvent& event) {
    // The condition also fills pointerStart_. If it fails, dragging_ is not set here and onDrag
    // has no new start point to work from.
    if (!content_ || !parentPoint(event.position, pointerStart_)) return;
    contentStart_ = contentPosition();
    dragging_ = true;
    stopMovement();
}

void ScrollRect::onDrag(const PointerEvent& event) {
    Vec2 point;
    if (!dragging_ || !parentPoint(event.position, point)) return;
    const Vec2 current = contentPosition();
    // Measured from the start of the drag rather than added up event by event, so after being held
    // at an end the content lines up with the pointer again when it returns.
    Vec2 target = contentStart_ + (point - pointerStart_);
    if (!horizontal_) target.x = current.x;
    if (!vertical_) target.y = current.y;
    // overshoot measures from where the content is now, so it needs the remaining move and not the
    // whole drag.
    const Vec2 offset = overshoot(target - current);
    target += offset;
    if (movement_ == ScrollMovement::Elastic) {
        const Bounds b = bounds();
        for (int axis = 0; axis < 2; ++axis) {
            // The full correction has put the target at the end; this lets part of the pull show
            // again. Dragged 100 past the end of a view of 200, the content shows about 43 past
            // it.
            if (at(offset, axis) != 0.0f)
                at(target, axis) -= rubberBand(at(offset, axis), at(b.viewMax, axis) - at(b.viewMin, axis));
        }
    }
    moveContentTo(target);
}

void ScrollRect::onEndDrag(const PointerEvent&) {
    // velocity_ is left as it is, for onLateFrame to coast with.
    dragging_ = false;
}

void ScrollRect::onScroll(const PointerEvent& event) {
    if (!content_) return;
    Vec2 turn = event.scrollDelta;
    // Turning the wheel towards the user shows what comes later: lower down, or further right.
    Vec2 delta{-turn.x, -turn.y};
    // A list that scrolls only sideways also follows an ordinary wheel: a turn.y of -1 moves the
    // content left and shows what is further right.
    if (horizontal_ && !vertical_ && std::fabs(turn.y) > std::fabs(turn.x)) delta = {turn.y, 0};
    if (!horizontal_) delta.x = 0;
    if (!vertical_) delta.y = 0;
    delta = delta * sensitivity_;
    Vec2 target = contentPosition() + delta;
    // Elastic content may pass its end here, and the spring in onLateFrame brings it back.
    if (movement_ == ScrollMovement::Clamped) target += overshoot(delta);
    stopMovement();
    moveContentTo(target);
}

void ScrollRect::onLateFrame() {
    if (!content_) return;
    const float dt = world().clock().unscaledDeltaTime();
    const Vec2 position = contentPosition();
    if (!dragging_ && dt > 0.0f) {
        const Vec2 offset = overshoot();
        // Content that is in range and has no speed is left alone.
        if (!(offset == Vec2{}) || !(velocity_ == Vec2{})) {
            Vec2 target = position;
            for (int axis = 0; axis < 2; ++axis) {
                // A reference into velocity_, so each change below carries over to the next frame.
                float& speed = at(velocity_, axis);
                const float over = at(offset, axis);
                if (!scrolls(axis)) {
                    speed = 0.0f;
                } else if (movement_ == ScrollMovement::Elastic && over != 0.0f) {
                    const float end = at(position, axis) + over;
                    // The spring only creeps up on its end, so the last half unit is closed in one
                    // step.
                    if (std::fabs(over) < kRestDistance) {
                        at(target, axis) = end;
                        speed = 0.0f;
                    } else {
                        at(target, axis) = smoothDamp(at(position, axis), end, speed, elasticity_, dt);
                        if (std::fabs(speed) < kRestSpeed) speed = 0.0f;
                    }
                } else if (inertia_) {
                    // The rate is the share of speed kept after one second, whatever the frame
                    // rate: at 0.25, half a second keeps 0.5 of it.
                    speed *= std::pow(deceleration_, dt);
                    if (std::fabs(speed) < kRestSpeed) speed = 0.0f;
                    at(target, axis) += speed * dt;
                } else {
                    speed = 0.0f;
                }
            }
            // Holds coasting content at its end, and also brings in content that is out of range
            // without any speed, for example after it shrank.
            if (movement_ == ScrollMovement::Clamped) target += overshoot(target - position);
            moveContentTo(target);
        }
    }
    const Vec2 now = contentPosition();
    if (dragging_ && inertia_ && dt > 0.0f && hasPrevious_) {
        const Vec2 fresh = (now - previousPosition_) / dt;
        // Blends over several frames to even out jumpy input: at a dt of 0.02 the weight is 0.2,
        // so a measured 500 raises a speed of 0 to 100. Holding the pointer still lets the speed
        // fade before release.
        velocity_ = Vec2::lerp(velocity_, fresh, std::min(1.0f, dt * 10.0f));
    }
    previousPosition_ = now;
    const Vec2 normalized = normalizedPosition();
    // Compares positions rather than tracking causes, so a move by a setter or a change of size is
    // reported too, at most once a frame. The first step only records where things stand.
    if (hasPrevious_ && !(normalized == lastReported_)) onValueChanged.invoke(normalized);
    lastReported_ = normalized;
    hasPrevious_ = true;
}

void ScrollRect::onHide() {
    // A drag left set would keep onLateFrame from springing or coasting once the object shows
    // again.
    dragging_ = false;
    stopMovement();
}

void ScrollRect::settings(SettingsVisitor& s) {
    s("content", content_);
    s("viewport", viewport_);
    s("horizontal", horizontal_);
    s("vertical", vertical_);
    enumSetting(s, "movementType", movement_,
                {{ScrollMovement::Unrestricted, "unrestricted"},
                 {ScrollMovement::Elastic, "elastic"},
                 {ScrollMovement::Clamped, "clamped"}});
    s("elasticity", elasticity_);
    // Passing the value back through its setter applies the setter's limits to what the visitor
    // stored; the deceleration rate below is treated the same way.
    setElasticity(elasticity_);
    s("inertia", inertia_);
    s("decelerationRate", deceleration_);
    setDecelerationRate(deceleration_);
    s("scrollSensitivity", sensitivity_);
}

void ScrollRect::describe(nlohmann::json& node) const {
    const Vec2 n = normalizedPosition();
    node["normalizedPosition"] = {n.x, n.y};
    node["velocity"] = {velocity_.x, velocity_.y};
    node["dragging"] = dragging_;
}

} // namespace platform
