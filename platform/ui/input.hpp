// Pointer (the mouse as a single touch), keys by name and typed text, fed by injection and read by game code.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    // Screen pixels, origin bottom-left, y up.
    Vec2 position;
    // Movement during this frame, from where the touch went down in the frame it began.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Stationary;
};

enum class InputEventType { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, Scroll };

struct InputEvent {
    InputEventType type;
    Vec2 position;
    // Key name for key events, UTF-8 text for text events.
    std::string text;
    // Scroll events: the wheel's turn (see PointerEvent::scrollDelta).
    Vec2 scroll;
};

// The input state of one application (a world service, owned by the UI system). The window runner, the driver and
// tests all inject events; they take effect at the next frame's input phase (beginFrame, run by the UI system), so
// that a whole frame sees the same state.
// Key names are compared without regard to case ("Escape", "Space", "A", "F11", "Backspace", "Return").
class Input {
public:
    void injectPointerDown(Vec2 position);
    void injectPointerUp(Vec2 position);
    void injectPointerMove(Vec2 position);
    void injectKeyDown(std::string_view name);
    void injectKeyUp(std::string_view name);
    void injectText(std::string_view utf8);
    // A scroll wheel's turn at the pointer's position (y > 0 up, one unit a notch).
    void injectScroll(Vec2 delta);

    // Starts a frame: the events injected since the last call become this frame's.
    void beginFrame();
    // This frame's events in the order they were injected.
    const std::vector<InputEvent>& frameEvents() const;
    // Forgets everything: held keys, the pointer and events not yet taken.
    void reset();

    // 1 while the pointer is down and on the frame it is released, else 0.
    int touchCount() const;
    // The touch at `index` (only 0 exists); a default touch, with a warning, for any other index.
    Touch touch(int index) const;
    Vec2 pointerPosition() const;
    bool isPointerDown() const;
    // Went down or up during this frame (both can be true after a quick tap).
    bool pointerPressedThisFrame() const;
    bool pointerReleasedThisFrame() const;

    // "Mouse X" and "Mouse Y": the pointer's movement during this frame in reference pixels of the UI (screen pixels
    // divided by the axis scale) divided by kPixelsPerAxisUnit; 0 for any other name (with a warning).
    float axis(std::string_view name) const;
    static constexpr float kPixelsPerAxisUnit = 20.0f;
    // Screen pixels per reference pixel; the UI system sets its base canvas's scale factor each frame. 1 until then.
    void setAxisScale(float pixelsPerReferencePixel);
    float axisScale() const { return axisScale_; }

    // Went down during this frame.
    bool keyDown(std::string_view name) const;
    // Went up during this frame.
    bool keyUp(std::string_view name) const;
    // Is held now.
    bool key(std::string_view name) const;
    // Some key is held now.
    bool anyKey() const;
    // Text typed during this frame (UTF-8).
    const std::string& typedText() const;
    // The wheel's turns during this frame, summed.
    Vec2 scrollDelta() const;

private:
    struct State {
        std::vector<InputEvent> pending;
        std::vector<InputEvent> frame;
        // Pointer as the queue leaves it (for dropping a second down or an up without a down).
        bool queuedDown = false;
        bool down = false;
        bool pressed = false;
        bool released = false;
        Vec2 position;
        Vec2 delta;
        TouchPhase phase = TouchPhase::Stationary;
        std::set<std::string, std::less<>> held, wentDown, wentUp;
        std::string text;
        Vec2 scroll;
    };
    void push(InputEventType type, Vec2 position, std::string text = {});

    State state_;
    float axisScale_ = 1.0f;
};

} // namespace platform
