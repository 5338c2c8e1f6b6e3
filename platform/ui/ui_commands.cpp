#include "platform/ui/ui_commands.hpp"

#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

using nlohmann::json;

UiSystem& uiOf(DriverCall& call) {
    UiSystem* ui = call.app().system<UiSystem>();
    if (!ui) throw DriverError("the application has no UI system");
    return *ui;
}

void runFrame(Application& app) {
    app.frame(app.options().frameTime);
}

json pathOrNull(const Ref<SceneObject>& object) {
    return object ? json(object->path()) : json(nullptr);
}

enum class Pointer { Click, Press, Release };

json pointerCommand(DriverCall& call, Pointer what) {
    UiSystem& ui = uiOf(call);
    Application& app = call.app();
    std::string path = call.restFrom(1, "object path");
    SceneObject* object = app.world().find(path);
    if (!object) throw DriverError("no object at '" + path + "'");
    auto* layout = object->getComponent<RectLayout>();
    if (!layout || !layout->isUnderCanvas()) throw DriverError("'" + path + "' is not a UI object under a canvas");
    if (what == Pointer::Release && !Input::isPointerDown()) throw DriverError("the pointer is not down");
    if (what == Pointer::Press && Input::isPointerDown()) throw DriverError("the pointer is already down");

    const Vec2 centre = layout->screenCenter();
    const std::uint64_t pressBefore = ui.lastPress().serial;
    const std::uint64_t releaseBefore = ui.lastRelease().serial;
    const std::uint64_t clickBefore = ui.lastClick().serial;
    if (what != Pointer::Release) Input::injectPointerDown(centre);
    if (what != Pointer::Press) Input::injectPointerUp(centre);
    runFrame(app);

    const bool pressed = what != Pointer::Release;
    const UiSystem::PointerRecord& r = pressed ? ui.lastPress() : ui.lastRelease();
    const bool fresh = r.serial > (pressed ? pressBefore : releaseBefore);
    if (!fresh || !r.hit) {
        throw DriverError("nothing to take the pointer at (" + std::to_string(centre.x) + ", " +
                          std::to_string(centre.y) + "), the centre of '" + path + "'");
    }
    json answer = {{"hit", r.hit->path()},
                   {"handler", pathOrNull(r.handler)},
                   {"at", json::array({centre.x, centre.y})},
                   {"frame", app.clock().frameCount()}};
    if (what == Pointer::Click) {
        answer["clicked"] = ui.lastClick().serial > clickBefore ? pathOrNull(ui.lastClick().handler) : json(nullptr);
    }
    return answer;
}

json keyCommand(DriverCall& call) {
    uiOf(call);
    const std::string& name = call.word(1, "key name");
    Input::injectKeyDown(name);
    Input::injectKeyUp(name);
    runFrame(call.app());
    return {{"key", name}, {"frame", call.app().clock().frameCount()}};
}

json typeCommand(DriverCall& call) {
    UiSystem& ui = uiOf(call);
    std::string text = call.restFrom(1, "text");
    InputField* field = ui.focused();
    if (!field) throw DriverError("no input field has the focus");
    std::string path = field->object().path();
    Input::injectText(text);
    runFrame(call.app());
    json answer = {{"field", path}, {"frame", call.app().clock().frameCount()}};
    if (InputField* still = ui.focused(); still && still->object().path() == path) answer["text"] = still->text();
    return answer;
}

} // namespace

void addUiCommands(ScriptDriver& driver) {
    driver.add("click", [](DriverCall& call) { return pointerCommand(call, Pointer::Click); });
    driver.add("press", [](DriverCall& call) { return pointerCommand(call, Pointer::Press); });
    driver.add("release", [](DriverCall& call) { return pointerCommand(call, Pointer::Release); });
    driver.add("key", keyCommand);
    driver.add("type", typeCommand);
}

} // namespace platform
