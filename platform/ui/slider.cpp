/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rects. A
 * pointer position becomes a fraction of the slide area and passes through setNormalizedValue() to
 * set(), which clamps, places the rects and notifies. Changing the range or whole numbers sends
 * the current value the same way, while onShow() and settings() clamp it without notifying.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {
namespace {

bool horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

} // namespace

void Slider::setRange(float minValue, float maxValue) {
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    set(value_, true);
}

void Slider::setDirection(SliderDirection direction) {
    direction_ = direction;
    placeRects();
}

float Slider::clampValue(float value) const {
    float v = std::isfinite(value) ? std::clamp(value, min_, max_) : min_;
    if (wholeNumbers_) {
        float lo = std::ceil(min_), hi = std::floor(max_);
        // A range holding no whole number keeps the plain value.
        if (lo <= hi) v = std::clamp(std::round(v), lo, hi);
    }
    return v;
}

void Slider::set(float value, bool notify) {
    float v = clampValue(value);
    if (v == value_) {
        // An unchanged value can still sit at another fraction: 5 is halfway in 0 to 10 but a
        // quarter of the way in 0 to 20.
        placeRects();
        return;
    }
    value_ = v;
    placeRects();
    // Comes last, so a handler that reads the slider finds the new value and the rects in place.
    if (notify) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // A range with equal ends gives 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::setNormalizedValue(float fraction) {
    setValue(lerpUnclamped(min_, max_, clamp01(fraction)));
}

void Slider::setFillRect(RectLayout* fill) {
    fill_ = Ref<RectLayout>(fill);
    placeRects();
}

void Slider::setHandleRect(RectLayout* handle) {
    handle_ = Ref<RectLayout>(handle);
    placeRects();
}

// Moves anchors along the slide axis and stretches the other axis from 0 to 1. At a fraction of
// 0.25, LeftToRight fills 0 to 0.25 with the handle at 0.25; RightToLeft fills 0.75 to 1 with the
// handle at 0.75.
void Slider::placeRects() {
    const int axis = horizontal(direction_) ? 0 : 1;
    const float n = normalizedValue();
    auto component = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (RectLayout* fill = fill_.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reversed(direction_)) {
            component(lo) = 1.0f - n;
        } else {
            component(hi) = n;
        }
        fill->setAnchors(lo, hi);
    }
    if (RectLayout* handle = handle_.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        component(lo) = component(hi) = reversed(direction_) ? 1.0f - n : n;
        handle->setAnchors(lo, hi);
    }
}

void Slider::followPointer(Vec2 screenPoint) {
    RectLayout* area = nullptr;
    for (RectLayout* part : {handle_.get(), fill_.get()}) {
        // A handle whose parent has no RectLayout leaves `area` null, so the fill gets its turn.
        if (part && !area && part->object().parent()) area = part->object().parent()->getComponent<RectLayout>();
    }
    if (!area) area = object().getComponent<RectLayout>();
    if (!area) return;
    auto local = area->screenToLocal(screenPoint);
    if (!local) return;
    Rect r = area->rect();
    // The rect's origin is subtracted because it need not be 0: with x -100 and width 200, a local
    // x of 50 gives 150 / 200 = 0.75, or 0.25 when reversed. An area without extent counts as 0.
    float t = horizontal(direction_) ? (r.width > 0 ? (local->x - r.x) / r.width : 0.0f)
                                     : (r.height > 0 ? (local->y - r.y) / r.height : 0.0f);
    t = clamp01(t);
    setNormalizedValue(reversed(direction_) ? 1.0f - t : t);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (isInteractable()) followPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    if (isInteractable()) followPointer(event.position);
}

void Slider::onShow() {
    Selectable::onShow();
    value_ = clampValue(value_);
    placeRects();
}

void Slider::settings(SettingsVisitor& s) {
    Selectable::settings(s);
    s("minValue", min_);
    s("maxValue", max_);
    // std::clamp needs its limits in order, so the ends are swapped before clampValue() uses them.
    if (min_ > max_) std::swap(min_, max_);
    s("wholeNumbers", wholeNumbers_);
    s("value", value_);
    value_ = clampValue(value_);
    enumSetting(s, "direction", direction_,
                {{SliderDirection::LeftToRight, "leftToRight"},
                 {SliderDirection::RightToLeft, "rightToLeft"},
                 {SliderDirection::BottomToTop, "bottomToTop"},
                 {SliderDirection::TopToBottom, "topToBottom"}});
    s("fill", fill_);
    s("handle", handle_);
}

} // namespace platform
