// Pointer (the mouse as a single touch), keys by name and typed text, fed by injection and read by game code.
#pragma once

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
    // Movement during this frame.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Stationary;
};

enum class InputEventType { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text };

struct InputEvent {
    InputEventType type;
    Vec2 position;
    // Key name for key events, UTF-8 text for text events.
    std::string text;
};

// One process-wide input state. The window runner, the driver and tests all inject events; they take effect at the
// next frame's input phase (beginFrame, run by the UI system), so that a whole frame sees the same state.
// Key names are compared without regard to case ("Escape", "Space", "A", "F11", "Backspace", "Return").
class Input {
public:
    static void injectPointerDown(Vec2 position);
    static void injectPointerUp(Vec2 position);
    static void injectPointerMove(Vec2 position);
    static void injectKeyDown(std::string_view name);
    static void injectKeyUp(std::string_view name);
    static void injectText(std::string_view utf8);

    // Starts a frame: the events injected since the last call become this frame's.
    static void beginFrame();
    // This frame's events in the order they were injected.
    static const std::vector<InputEvent>& frameEvents();
    // Forgets everything: held keys, the pointer and events not yet taken.
    static void reset();

    // 1 while the pointer is down and on the frame it is released, else 0.
    static int touchCount();
    // The touch at `index` (only 0 exists); a default touch, with a warning, for any other index.
    static Touch touch(int index);
    static Vec2 pointerPosition();
    static bool isPointerDown();
    // Went down or up during this frame (both can be true after a quick tap).
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();

    // Went down during this frame.
    static bool keyDown(std::string_view name);
    // Went up during this frame.
    static bool keyUp(std::string_view name);
    // Is held now.
    static bool key(std::string_view name);
    // Text typed during this frame (UTF-8).
    static const std::string& typedText();
};

} // namespace platform
