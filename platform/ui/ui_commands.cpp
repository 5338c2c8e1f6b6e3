#include "platform/scene/driver_command.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

using nlohmann::json;

UiSystem& uiOf(DriverCall& call) {
    UiSystem* ui = UiSystem::of(call.world());
    if (!ui) throw DriverError("the application has no UI system");
    return *ui;
}

json pathOrNull(const Ref<SceneObject>& object) {
    return object ? json(object->path()) : json(nullptr);
}

// A path recorded when the event came; null for none.
json pathAtEvent(const std::string& path) {
    return path.empty() ? json(nullptr) : json(path);
}

enum class Pointer { Click, Press, Release };

json pointerCommand(DriverCall& call, Pointer what) {
    UiSystem& ui = uiOf(call);
    Input& input = ui.input();
    std::string path = call.restFrom(1, "object path");
    SceneObject* object = call.world().find(path);
    if (!object) throw DriverError("no object at '" + path + "'");
    auto* layout = object->getComponent<RectLayout>();
    if (!layout || !layout->isUnderCanvas()) throw DriverError("'" + path + "' is not a UI object under a canvas");
    if (what == Pointer::Release && !input.isPointerDown()) throw DriverError("the pointer is not down");
    if (what == Pointer::Press && input.isPointerDown()) throw DriverError("the pointer is already down");

    const Vec2 centre = layout->screenCenter();
    const std::uint64_t pressBefore = ui.lastPress().serial;
    const std::uint64_t releaseBefore = ui.lastRelease().serial;
    const std::uint64_t clickBefore = ui.lastClick().serial;
    if (what != Pointer::Release) input.injectPointerDown(centre);
    if (what != Pointer::Press) input.injectPointerUp(centre);
    call.runFrame();

    const bool pressed = what != Pointer::Release;
    const UiSystem::PointerRecord& r = pressed ? ui.lastPress() : ui.lastRelease();
    const bool fresh = r.serial > (pressed ? pressBefore : releaseBefore);
    if (!fresh || r.hitPath.empty()) {
        throw DriverError("nothing to take the pointer at (" + std::to_string(centre.x) + ", " +
                          std::to_string(centre.y) + "), the centre of '" + path + "'");
    }
    json answer = {{"hit", r.hitPath},
                   {"handler", pathAtEvent(r.handlerPath)},
                   {"at", json::array({centre.x, centre.y})},
                   {"frame", call.world().clock().frameCount()}};
    if (what == Pointer::Click) {
        answer["clicked"] =
            ui.lastClick().serial > clickBefore ? pathAtEvent(ui.lastClick().handlerPath) : json(nullptr);
    }
    return answer;
}

// Screen pixels beyond any screen, but well within a float.
constexpr double kMaxPixel = 1e6;
// Ten seconds of frames for a swipe; wheel notches beyond any real turn.
constexpr double kMaxSwipeFrames = 600;
constexpr double kMaxNotches = 1e4;

// drag PATH DX DY: the pointer goes down at the centre of the object's rect (one frame), moves by (DX, DY) screen
// pixels in kDragSteps equal steps (a frame each) and goes up there (one more frame). DX and DY are the last two words,
// so a path may hold spaces. The answer names what the press hit and which object took it, like click's.
constexpr int kDragSteps = 6;

json dragCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    Input& input = ui.input();
    // The usage made the path one word.
    const Vec2 by{static_cast<float>(call.numberWord(2, "dx", -kMaxPixel, kMaxPixel)),
                  static_cast<float>(call.numberWord(3, "dy", -kMaxPixel, kMaxPixel))};
    const std::string path = call.word(1, "object path");
    SceneObject* object = call.world().find(path);
    if (!object) throw DriverError("no object at '" + path + "'");
    auto* layout = object->getComponent<RectLayout>();
    if (!layout || !layout->isUnderCanvas()) throw DriverError("'" + path + "' is not a UI object under a canvas");
    if (input.isPointerDown()) throw DriverError("the pointer is already down");

    const Vec2 from = layout->screenCenter();
    const std::uint64_t pressBefore = ui.lastPress().serial;
    input.injectPointerDown(from);
    call.runFrame();
    for (int step = 1; step <= kDragSteps; ++step) {
        input.injectPointerMove(from + by * (static_cast<float>(step) / kDragSteps));
        call.runFrame();
    }
    const Vec2 to = from + by;
    input.injectPointerUp(to);
    call.runFrame();

    const UiSystem::PointerRecord& press = ui.lastPress();
    if (press.serial <= pressBefore || press.hitPath.empty()) {
        throw DriverError("nothing to take the pointer at (" + std::to_string(from.x) + ", " + std::to_string(from.y) +
                          "), the centre of '" + path + "'");
    }
    return {{"hit", press.hitPath},
            {"handler", pathAtEvent(press.handlerPath)},
            {"at", json::array({from.x, from.y})},
            {"to", json::array({to.x, to.y})},
            {"released", pathAtEvent(ui.lastRelease().handlerPath)},
            {"frame", call.world().clock().frameCount()}};
}

// tap X Y: the pointer goes down at a screen pixel (origin bottom-left) and is held one frame, then goes up and one
// more frame runs. The answer names what the pointer hit and which object's handler took the press.
json tapCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    Input& input = ui.input();
    const Vec2 at{static_cast<float>(call.numberWord(1, "x", -kMaxPixel, kMaxPixel)),
                  static_cast<float>(call.numberWord(2, "y", -kMaxPixel, kMaxPixel))};
    if (input.isPointerDown()) throw DriverError("the pointer is already down");
    const std::uint64_t pressBefore = ui.lastPress().serial;
    input.injectPointerDown(at);
    call.runFrame();
    input.injectPointerUp(at);
    call.runFrame();
    const UiSystem::PointerRecord& press = ui.lastPress();
    const bool fresh = press.serial > pressBefore;
    return {{"at", json::array({at.x, at.y})},
            {"hit", fresh ? pathAtEvent(press.hitPath) : json(nullptr)},
            {"handler", fresh ? pathAtEvent(press.handlerPath) : json(nullptr)},
            {"frame", call.world().clock().frameCount()}};
}

// swipe X1 Y1 X2 Y2 [FRAMES]: the pointer goes down at the first screen pixel (one frame), moves to the second in
// FRAMES even steps (one frame each, 10 by default), and goes up there (one more frame). The answer names what the
// pointer went down on and which object was dragged (null when no drag began).
json swipeCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    Input& input = ui.input();
    const Vec2 from{static_cast<float>(call.numberWord(1, "x1", -kMaxPixel, kMaxPixel)),
                    static_cast<float>(call.numberWord(2, "y1", -kMaxPixel, kMaxPixel))};
    const Vec2 to{static_cast<float>(call.numberWord(3, "x2", -kMaxPixel, kMaxPixel)),
                  static_cast<float>(call.numberWord(4, "y2", -kMaxPixel, kMaxPixel))};
    const int steps = call.wordCount() > 5 ? static_cast<int>(call.numberWord(5, "frames", 1, kMaxSwipeFrames)) : 10;
    if (input.isPointerDown()) throw DriverError("the pointer is already down");
    const std::uint64_t pressBefore = ui.lastPress().serial;
    const std::uint64_t dragBefore = ui.lastDragBegin().serial;
    input.injectPointerDown(from);
    call.runFrame();
    for (int i = 1; i <= steps; ++i) {
        input.injectPointerMove(Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        call.runFrame();
    }
    input.injectPointerUp(to);
    call.runFrame();
    const bool pressed = ui.lastPress().serial > pressBefore;
    const bool dragged = ui.lastDragBegin().serial > dragBefore;
    return {{"from", json::array({from.x, from.y})},
            {"to", json::array({to.x, to.y})},
            {"hit", pressed ? pathAtEvent(ui.lastPress().hitPath) : json(nullptr)},
            {"dragged", dragged ? pathOrNull(ui.lastDragBegin().handler) : json(nullptr)},
            {"frame", call.world().clock().frameCount()}};
}

// scroll X Y DX DY: the pointer moves to the screen pixel and the wheel turns by DX, DY notches (DY > 0 away from
// the user), then one frame runs; the answer names the object that took the turn (null when none).
json scrollCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    Input& input = ui.input();
    const Vec2 at{static_cast<float>(call.numberWord(1, "x", -kMaxPixel, kMaxPixel)),
                  static_cast<float>(call.numberWord(2, "y", -kMaxPixel, kMaxPixel))};
    const Vec2 turn{static_cast<float>(call.numberWord(3, "dx", -kMaxNotches, kMaxNotches)),
                    static_cast<float>(call.numberWord(4, "dy", -kMaxNotches, kMaxNotches))};
    const std::uint64_t before = ui.lastScroll().serial;
    input.injectPointerMove(at);
    input.injectScroll(turn);
    call.runFrame();
    const bool fresh = ui.lastScroll().serial > before;
    return {{"at", json::array({at.x, at.y})},
            {"handler", fresh ? pathOrNull(ui.lastScroll().handler) : json(nullptr)},
            {"frame", call.world().clock().frameCount()}};
}

json keyCommand(DriverCall& call) {
    Input& input = uiOf(call).input();
    const std::string& name = call.word(1, "key name");
    input.injectKeyDown(name);
    input.injectKeyUp(name);
    call.runFrame();
    return {{"key", name}, {"frame", call.world().clock().frameCount()}};
}

json typeCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    std::string text = call.restFrom(1, "text");
    InputField* field = ui.focused();
    if (!field) throw DriverError("no input field has the focus");
    std::string path = field->object().path();
    ui.input().injectText(text);
    call.runFrame();
    json answer = {{"field", path}, {"frame", call.world().clock().frameCount()}};
    if (InputField* still = ui.focused(); still && still->object().path() == path) answer["text"] = still->text();
    return answer;
}

} // namespace

// click PATH, press PATH, release PATH: the pointer goes down and/or up at the centre of the object's rect,
// through the real hit test, and one frame runs; the answer names the object that took it
// ({"ok":true,"hit":"Canvas/Overlay/Blocker",...}), and fails when the path does not exist or nothing is hit
// (the tap still happened then: game code may react to a touch on the open screen).
// drag PATH DX DY: press there, move by (DX, DY) screen pixels over a few frames, release. swipe X1 Y1 X2 Y2: the
// same between two screen pixels. scroll X Y DX DY: the wheel turned over a screen pixel.
// key NAME: a key press and release, then one frame. type TEXT: typed text (the rest of the line), then one frame.
void UiSystem::addDriverCommands(DriverCommands& commands) {
    commands.add("click", [](DriverCall& call) { return pointerCommand(call, Pointer::Click); }, {"click PATH..."});
    commands.add("drag", dragCommand, {"drag PATH... DX DY"});
    commands.add("press", [](DriverCall& call) { return pointerCommand(call, Pointer::Press); }, {"press PATH..."});
    commands.add("release", [](DriverCall& call) { return pointerCommand(call, Pointer::Release); },
                 {"release PATH..."});
    commands.add("tap", tapCommand, {"tap X Y"});
    commands.add("swipe", swipeCommand, {"swipe X1 Y1 X2 Y2 [FRAMES]"});
    commands.add("scroll", scrollCommand, {"scroll X Y DX DY"});
    commands.add("key", keyCommand, {"key NAME"});
    commands.add("type", typeCommand, {"type TEXT..."});
}

} // namespace platform
