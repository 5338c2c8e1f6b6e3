// The ScrollRect component: a scroll area whose content is dragged (with inertia and elastic ends) or wheeled.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/handler_list.hpp"
#include "platform/ui/pointer_events.hpp"

namespace platform {

class RectLayout;

// What happens at the ends: Elastic lets the content be pulled past them and springs it back, Clamped stops it
// there, Unrestricted lets it go anywhere.
enum class ScrollMovement { Unrestricted, Elastic, Clamped };

// Put it on the scroll area (the viewport: usually with a RectMask and an Image that takes the pointer) and name
// the content, a child rect that moves. Positions are the content's anchored position; the normalized position
// runs 0 (left, bottom) to 1 (right, top) along each axis, and content smaller than the viewport rests at the
// viewport's edge its pivot names (a list with its pivot at the top stays at the top).
//
// A drag starts after the pointer's drag threshold, so that taps still reach buttons in the content (a drag
// cancels their press). A touch stops a gliding content. Released, the content glides on, slowing down by
// `decelerationRate` per second, and content pulled past an end springs back in about `elasticity` seconds.
// The wheel moves it by `scrollSensitivity` canvas units a notch. Movement runs on unscaled time.
class ScrollRect : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    static constexpr std::string_view kTypeName = "ScrollRect";

    ScrollRect() { onValueChanged.setName("ScrollRect onValueChanged"); }

    // The normalized position, whenever the content moved.
    HandlerList<Vec2> onValueChanged;

    RectLayout* content() const { return content_.get(); }
    void setContent(RectLayout* content);
    // The rect the content scrolls in: the one set, else this object's own.
    RectLayout* viewport() const;
    void setViewport(RectLayout* viewport);

    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    ScrollMovement movementType() const { return movement_; }
    void setMovementType(ScrollMovement type) { movement_ = type; }
    // Seconds the spring back from past an end takes, roughly; at least 0.01.
    float elasticity() const { return elasticity_; }
    void setElasticity(float seconds);
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    // The share of its speed the content keeps after one second of gliding, in [0, 1).
    float decelerationRate() const { return deceleration_; }
    void setDecelerationRate(float rate);
    float scrollSensitivity() const { return sensitivity_; }
    void setScrollSensitivity(float units) { sensitivity_ = units; }

    // Canvas units per second, in the content's parent's space.
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    void stopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // The content's anchored position; setting it moves the content there at once (past the ends too).
    Vec2 contentPosition() const;
    void setContentPosition(Vec2 position);
    // 0..1 along each axis that scrolls (the fraction of the scrollable range); 0 on an axis where the content
    // fits the viewport. Setting it stops the movement and leaves axes that do not scroll alone.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float value);
    void setVerticalNormalizedPosition(float value);

    // How far the content would have to move (in its parent's space) to rest inside its ends, were it moved by
    // `delta` first; zero on axes that do not scroll or when it rests already.
    Vec2 overshoot(Vec2 delta = {}) const;

    // How far an overshoot of `distance` shows while the content is pulled past an end in a view of `viewSize`:
    // about half of it at first, never more than the view.
    static float rubberBand(float distance, float viewSize);

    void onPointerDown(const PointerEvent& event) override;
    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void onScroll(const PointerEvent& event) override;
    void onLateFrame() override;
    void onHide() override;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

private:
    struct Bounds {
        Vec2 viewMin, viewMax, contentMin, contentMax;
        bool valid = false;
    };
    // The view's and the content's rects in the content's parent's space.
    Bounds bounds() const;
    bool scrolls(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    // The pointer in the content's parent's space.
    bool parentPoint(Vec2 screenPoint, Vec2& out) const;
    void moveContentTo(Vec2 position);

    Ref<RectLayout> content_;
    Ref<RectLayout> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollMovement movement_ = ScrollMovement::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 20.0f;

    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 previousPosition_;
    bool hasPrevious_ = false;
    Vec2 lastReported_{-1, -1};
};

} // namespace platform
