// The Slider component: a value between a minimum and a maximum, set by code or by pressing and dragging.
#pragma once

#include <string_view>

#include "platform/ui/handler_list.hpp"
#include "platform/ui/selectable.hpp"

namespace platform {

class RectLayout;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Pressing puts the value where the pointer is along the slide area (the handle's parent rect, else the fill's
// parent, else the slider's own rect) and dragging follows it, clamped to the ends. The fill rect's anchors
// stretch from the start to the value and the handle rect's anchors sit at the value.
class Slider : public Selectable, public DragHandler {
public:
    static constexpr std::string_view kTypeName = "Slider";

    Slider() { onValueChanged.setName("Slider onValueChanged"); }

    HandlerList<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A range set upside down is put the right way round; the value is clamped into the new range.
    void setRange(float minValue, float maxValue);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection direction);

    float value() const { return value_; }
    // Clamped (and rounded for whole numbers); handlers fire when the value changes.
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    // The value as a fraction of the range.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    RectLayout* fillRect() const { return fill_.get(); }
    void setFillRect(RectLayout* fill);
    RectLayout* handleRect() const { return handle_.get(); }
    void setHandleRect(RectLayout* handle);

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    bool dragsWithoutThreshold() const override { return true; }
    void onShow() override;
    void settings(SettingsVisitor& s) override;

private:
    void set(float value, bool notify);
    float clampValue(float value) const;
    void followPointer(Vec2 screenPoint);
    void placeRects();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectLayout> fill_;
    Ref<RectLayout> handle_;
};

} // namespace platform
