#include "platform/ui/input.hpp"

#include <algorithm>
#include <set>

#include "platform/core/log.hpp"

namespace platform {
namespace {

struct InputState {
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
};

InputState& state() {
    static InputState s;
    return s;
}

std::string keyName(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

void push(InputEventType type, Vec2 position, std::string text = {}) {
    state().pending.push_back(InputEvent{type, position, std::move(text)});
}

} // namespace

void Input::injectPointerDown(Vec2 position) {
    InputState& s = state();
    if (s.queuedDown) {
        push(InputEventType::PointerMove, position);
        return;
    }
    s.queuedDown = true;
    push(InputEventType::PointerDown, position);
}

void Input::injectPointerUp(Vec2 position) {
    InputState& s = state();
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

void Input::beginFrame() {
    InputState& s = state();
    s.frame = std::move(s.pending);
    s.pending.clear();
    s.pressed = s.released = false;
    s.wentDown.clear();
    s.wentUp.clear();
    s.text.clear();
    const Vec2 start = s.position;
    bool moved = false;
    for (const InputEvent& e : s.frame) {
        switch (e.type) {
        case InputEventType::PointerDown:
            s.down = s.pressed = true;
            s.position = e.position;
            break;
        case InputEventType::PointerUp:
            s.down = false;
            s.released = true;
            s.position = e.position;
            break;
        case InputEventType::PointerMove:
            moved = moved || !(e.position == s.position);
            s.position = e.position;
            break;
        case InputEventType::KeyDown: {
            std::string key = keyName(e.text);
            if (!s.held.count(key)) s.wentDown.insert(key);
            s.held.insert(std::move(key));
            break;
        }
        case InputEventType::KeyUp: {
            std::string key = keyName(e.text);
            s.held.erase(key);
            s.wentUp.insert(std::move(key));
            break;
        }
        case InputEventType::Text: s.text += e.text; break;
        }
    }
    s.delta = s.position - start;
    if (s.released) {
        s.phase = TouchPhase::Ended;
    } else if (s.pressed) {
        s.phase = TouchPhase::Began;
    } else {
        s.phase = moved && !(s.delta == Vec2{}) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
}

const std::vector<InputEvent>& Input::frameEvents() {
    return state().frame;
}

void Input::reset() {
    state() = InputState{};
}

int Input::touchCount() {
    const InputState& s = state();
    return s.down || s.released ? 1 : 0;
}

Touch Input::touch(int index) {
    if (index != 0 || touchCount() == 0) {
        log::warn("no touch {} (touch count {})", index, touchCount());
        return {};
    }
    const InputState& s = state();
    return Touch{0, s.position, s.delta, s.phase};
}

Vec2 Input::pointerPosition() {
    return state().position;
}
bool Input::isPointerDown() {
    return state().down;
}
bool Input::pointerPressedThisFrame() {
    return state().pressed;
}
bool Input::pointerReleasedThisFrame() {
    return state().released;
}

bool Input::keyDown(std::string_view name) {
    return state().wentDown.count(keyName(name)) > 0;
}
bool Input::keyUp(std::string_view name) {
    return state().wentUp.count(keyName(name)) > 0;
}
bool Input::key(std::string_view name) {
    return state().held.count(keyName(name)) > 0;
}
const std::string& Input::typedText() {
    return state().text;
}

} // namespace platform
