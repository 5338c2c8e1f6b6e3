// Polls the window's events first in every frame and feeds them to the input, the device's screen size and quit.
#pragma once

#include "platform/render/window.hpp"
#include "platform/scene/engine_system.hpp"

namespace platform {

class Application;

class WindowEvents final : public EngineSystem, private WindowListener {
public:
    WindowEvents(Application& app, Window& window);

    int order() const override { return system_order::kWindowEvents; }
    const char* systemName() const override { return "WindowEvents"; }
    // Before the UI takes this frame's input: a touch counts in the frame it happened.
    void onInput(float unscaledDelta) override;
    // Turns text input (the on-screen keyboard) on while an input field has the focus.
    void onRender() override;

private:
    void onPointerDown(Vec2 position, int button) override;
    void onPointerUp(Vec2 position, int button) override;
    void onPointerMove(Vec2 position) override;
    void onKeyDown(std::string_view name, bool repeat) override;
    void onKeyUp(std::string_view name) override;
    void onTextInput(std::string_view text) override;
    void onScroll(Vec2 notches) override;
    void onResize(int width, int height) override;
    void onQuit() override;

    Application& app_;
    Window& window_;
};

} // namespace platform
