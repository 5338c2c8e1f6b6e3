/*
 * Passes window events on to the rest of the engine. onInput() polls the window with this object
 * as the listener, whose handlers are below; those for pointer, keys, text and scrolling look up
 * the world's Input on each event and drop the event when there is none. Resizes go to the device
 * and a quit goes to the application.
 */
#include "platform/app/window_events.hpp"

#include "platform/app/application.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {

WindowEvents::WindowEvents(Application& app, Window& window) : app_(app), window_(window) {}

void WindowEvents::onInput(float) {
    window_.pollEvents(this);
    if (window_.quitRequested()) app_.requestQuit(0);
}

void WindowEvents::onRender() {
    if (auto* ui = UiSystem::of(app_.world())) window_.setTextInput(ui->wantsTextInput());
}

void WindowEvents::onPointerDown(Vec2 position, int) {
    if (auto* input = app_.world().service<Input>()) input->injectPointerDown(position);
}

void WindowEvents::onPointerUp(Vec2 position, int) {
    if (auto* input = app_.world().service<Input>()) input->injectPointerUp(position);
}

void WindowEvents::onPointerMove(Vec2 position) {
    if (auto* input = app_.world().service<Input>()) input->injectPointerMove(position);
}

void WindowEvents::onKeyDown(std::string_view name, bool repeat) {
    // Repeats from a held key are dropped here, so Input gets one key down per press.
    if (auto* input = app_.world().service<Input>(); input && !repeat) input->injectKeyDown(name);
}

void WindowEvents::onKeyUp(std::string_view name) {
    if (auto* input = app_.world().service<Input>()) input->injectKeyUp(name);
}

void WindowEvents::onTextInput(std::string_view text) {
    if (auto* input = app_.world().service<Input>()) input->injectText(text);
}

void WindowEvents::onScroll(Vec2 notches) {
    if (auto* input = app_.world().service<Input>()) input->injectScroll(notches);
}

void WindowEvents::onResize(int width, int height) {
    app_.device().setScreenSize(width, height);
}

void WindowEvents::onQuit() {
    app_.requestQuit(0);
}

} // namespace platform
