/*
 * Queues injected pointer, key, text and scroll events and turns them into per-frame input state.
 * The inject methods append to a pending list, and nothing they add is visible to the queries
 * until beginFrame() takes that list and replays it in order. Pressed, released, typed text and
 * scroll last for one frame, while the position, the down flag and the held keys carry over to the
 * next.
 */
#include "platform/ui/input.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/log.hpp"

namespace platform {
namespace {

std::string keyName(std::string_view name) {
    std::string key(name);
    // Names are lowered both when stored and when asked for, so lookups ignore ASCII case. The
    // unsigned char parameter matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

} // namespace

void Input::push(InputEventType type, Vec2 position, std::string text) {
    state_.pending.push_back(InputEvent{type, position, std::move(text), {}});
}

void Input::injectPointerDown(Vec2 position) {
    State& s = state_;
    // queuedDown is the state after all queued events, which may be ahead of state_.down. A second
    // down without an up becomes a move, so downs and ups alternate in the queue.
    if (s.queuedDown) {
        push(InputEventType::PointerMove, position);
        return;
    }
    s.queuedDown = true;
    push(InputEventType::PointerDown, position);
}

void Input::injectPointerUp(Vec2 position) {
    State& s = state_;
    // An up with no matching down is likewise queued as a move, so it still updates the position
    // but reports no release.
    if (!s.queuedDown) {
        push(InputEventType::PointerMove, position);
        return;
    }
    s.queuedDown = false;
    push(InputEventType::PointerUp, position);
}

void Input::injectPointerMove(Vec2 position) {
    push(InputEventType::PointerMove, position);
}

void Input::injectKeyDown(std::string_view name) {
    if (!name.empty()) push(InputEventType::KeyDown, {}, std::string(name));
}

void Input::injectKeyUp(std::string_view name) {
    if (!name.empty()) push(InputEventType::KeyUp, {}, std::string(name));
}

void Input::injectText(std::string_view utf8) {
    if (!utf8.empty()) push(InputEventType::Text, {}, std::string(utf8));
}

void Input::injectScroll(Vec2 delta) {
    if (delta == Vec2{}) return;
    push(InputEventType::Scroll, {});
    state_.pending.back().scroll = delta;
}

void Input::beginFrame() {
    State& s = state_;
    s.frame = std::move(s.pending);
    // A moved-from vector has an unspecified content, so it is emptied explicitly before new
    // events arrive.
    s.pending.clear();
    s.pressed = s.released = false;
    s.wentDown.clear();
    s.wentUp.clear();
    s.text.clear();
    s.scroll = {};
    Vec2 start = s.position;
    bool moved = false;
    for (const InputEvent& e : s.frame) {
        switch (e.type) {
        case InputEventType::PointerDown:
            s.down = s.pressed = true;
            s.position = e.position;
            // A touch moves from where it goes down, not from where the last one ended.
            start = e.position;
            break;
        case InputEventType::PointerUp:
            s.down = false;
            s.released = true;
            s.position = e.position;
            break;
        case InputEventType::PointerMove:
            // Compared with the position replayed so far, so a move event to the same place does
            // not count.
            moved = moved || !(e.position == s.position);
            s.position = e.position;
            break;
        case InputEventType::KeyDown: {
            std::string key = keyName(e.text);
            // A repeated key down while the key is held is not a new press. An up in between
            // removes it from held, so down, up, down within a frame still registers.
            if (!s.held.count(key)) s.wentDown.insert(key);
            s.held.insert(std::move(key));
            break;
        }
        case InputEventType::KeyUp: {
            std::string key = keyName(e.text);
            s.held.erase(key);
            // Recorded even if the key was not held.
            s.wentUp.insert(std::move(key));
            break;
        }
        case InputEventType::Text: s.text += e.text; break;
        case InputEventType::Scroll: s.scroll += e.scroll; break;
        }
    }
    // Net travel over the frame: after a touch that ended at (10, 10), a down at (100, 100) and a
    // move to (105, 100) give (5, 0), not (95, 90).
    s.delta = s.position - start;
    // Release wins over press: a tap that goes down and up within one frame is Ended, though both
    // the pressed and released flags are set.
    if (s.released) {
        s.phase = TouchPhase::Ended;
    } else if (s.pressed) {
        s.phase = TouchPhase::Began;
    } else {
        // A pointer that moves away and comes back within the frame has a zero delta and counts as
        // Stationary.
        s.phase = moved && !(s.delta == Vec2{}) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
}

const std::vector<InputEvent>& Input::frameEvents() const {
    return state_.frame;
}

void Input::reset() {
    // Drops queued events, held keys and the pointer position as well; the axis scale lives
    // outside the state and is kept.
    state_ = State{};
}

float Input::axis(std::string_view name) const {
    const Vec2 delta = state_.delta / (axisScale_ * kPixelsPerAxisUnit);
    if (name == "Mouse X") return delta.x;
    if (name == "Mouse Y") return delta.y;
    log::warn("no input axis '{}'", name);
    return 0.0f;
}

void Input::setAxisScale(float pixelsPerReferencePixel) {
    // The scale is a divisor in axis(), so zero, negative and non-finite values are ignored and
    // the previous scale stays.
    if (std::isfinite(pixelsPerReferencePixel) && pixelsPerReferencePixel > 0.0f) axisScale_ = pixelsPerReferencePixel;
}

int Input::touchCount() const {
    const State& s = state_;
    // The touch still counts in the frame it is released, so callers can read its Ended phase.
    return s.down || s.released ? 1 : 0;
}

Touch Input::touch(int index) const {
    if (index != 0 || touchCount() == 0) {
        log::warn("no touch {} (touch count {})", index, touchCount());
        return {};
    }
    const State& s = state_;
    return Touch{0, s.position, s.delta, s.phase};
}

Vec2 Input::pointerPosition() const {
    return state_.position;
}
bool Input::isPointerDown() const {
    return state_.down;
}
bool Input::pointerPressedThisFrame() const {
    return state_.pressed;
}
bool Input::pointerReleasedThisFrame() const {
    return state_.released;
}

bool Input::keyDown(std::string_view name) const {
    return state_.wentDown.count(keyName(name)) > 0;
}
bool Input::keyUp(std::string_view name) const {
    return state_.wentUp.count(keyName(name)) > 0;
}
bool Input::key(std::string_view name) const {
    return state_.held.count(keyName(name)) > 0;
}
bool Input::anyKey() const {
    // True for as long as a key is held, not just in the frame it goes down.
    return !state_.held.empty();
}
const std::string& Input::typedText() const {
    return state_.text;
}
Vec2 Input::scrollDelta() const {
    return state_.scroll;
}

} // namespace platform
