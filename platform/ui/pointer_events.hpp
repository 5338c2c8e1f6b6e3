// Pointer events of the UI and the small interfaces components implement to receive them.
#pragma once

#include "platform/core/math.hpp"

namespace platform {

class SceneObject;

// Positions are screen pixels, origin at the bottom-left corner, y up.
struct PointerEvent {
    Vec2 position;
    // Where the pointer went down.
    Vec2 pressPosition;
    // Movement since the previous event of this pointer.
    Vec2 delta;
    int pointerId = 0;
    // The topmost raycast target under the pointer now (nullptr over nothing).
    SceneObject* hit = nullptr;
    // The object that took the press (nullptr before one or when nothing did).
    SceneObject* pressed = nullptr;
    bool dragging = false;
    // A scroll wheel's turn (scroll events only): y > 0 away from the user (up), x > 0 to the right; one unit a notch.
    Vec2 scrollDelta;
};

// An event goes to the components implementing its interface on the hit object, or else on the nearest parent
// that has one.
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};
// Goes to the object that took the press, wherever the pointer is released.
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};
// Down and up on the same click handler, and no drag of another object in between.
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};
// The pointer is a touch: objects are entered when it goes down on them or is dragged onto them, and left
// when it is dragged off or lifted. Every object under the pointer with a handler is told, not only the first.
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(const PointerEvent& event) = 0;
};
struct PointerLeaveHandler {
    virtual ~PointerLeaveHandler() = default;
    virtual void onPointerLeave(const PointerEvent& event) = 0;
};
// A drag starts once the pointer has moved the drag threshold from where it went down, or at its first move
// for a handler that asks for it.
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent& event) = 0;
    virtual bool dragsWithoutThreshold() const { return false; }
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& event) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEvent& event) = 0;
};
// A scroll wheel turned over the object (the pointer's position, pressed or not).
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEvent& event) = 0;
};

} // namespace platform
