/*
 * Connects an application to a desktop window and runs its frame loop. installRenderer opens the
 * window if asked, adds a GL or a null renderer to the application and points text and image
 * measuring at it. WindowInput passes the window's events on to the input, the device and the UI.
 * The window and its listener sit in one process-wide WindowState shared with runWindowed, so
 * installRenderer has to come first and return true before runWindowed is called.
 */
#include "windowed_runner.hpp"

#include "platform/core/log.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

// Under LeakSanitizer: the system's GL driver and D-Bus keep allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace zintar {
namespace {

// Feeds the window's events to the input the UI and the game read, and follows its size.
class WindowInput final : public platform::WindowListener {
public:
    explicit WindowInput(platform::Application& app) : app_(app) {}

    void onPointerDown(platform::Vec2 p, int) override { platform::Input::injectPointerDown(p); }
    void onPointerUp(platform::Vec2 p, int) override { platform::Input::injectPointerUp(p); }
    void onPointerMove(platform::Vec2 p) override { platform::Input::injectPointerMove(p); }
    void onKeyDown(std::string_view name, bool repeat) override {
        // Drops the repeats of a held key, so one press gives one key-down.
        if (!repeat) platform::Input::injectKeyDown(name);
    }
    void onKeyUp(std::string_view name) override { platform::Input::injectKeyUp(name); }
    void onTextInput(std::string_view text) override { platform::Input::injectText(text); }
    void onResize(int width, int height) override {
        app_.device().setScreenSize(width, height);
        // The world may have no UI system, in which case only the device learns the size.
        if (auto* ui = platform::UiSystem::of(app_.world())) ui->setScreenSize(width, height);
    }
    void onQuit() override { app_.requestQuit(0); }

private:
    platform::Application& app_;
};

struct WindowState {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<WindowInput> input;
};

// Kept to the end of the process: closing the last GL context unloads the driver, whose allocations would then
// be reported without a module to name them.
WindowState& windowState() {
    static WindowState* state = new WindowState;
    return *state;
}

void connectUi(platform::Renderer& renderer) {
    // The callback keeps a reference to the renderer, so the renderer has to outlive any measuring
    // of text. Without fonts the measured size is zero.
    platform::Text::setMeasurer([&renderer](std::string_view text, float size, float wrap, float spacing) {
        platform::FontAtlas* fonts = renderer.fonts();
        return fonts ? fonts->measure(text, size, wrap, spacing) : platform::Vec2{};
    });
    platform::Image::setSpriteSizeProvider([&renderer](std::string_view path) { return renderer.textureSize(path); });
}

} // namespace

bool installRenderer(platform::Application& app, bool windowed) {
    WindowState& state = windowState();
    if (windowed) {
        state.window = platform::Window::open();
        if (!state.window) platform::log::warn("no window could be opened: running headless");
    }
    platform::Renderer* renderer = nullptr;
    if (state.window) {
        auto gl = std::make_unique<platform::GlRenderer>(app.world(), app.resources(), *state.window);
        state.input = std::make_unique<WindowInput>(app);
        // The renderer gets only a plain pointer; WindowState owns the listener and keeps it
        // alive.
        gl->setWindowListener(state.input.get());
        platform::Vec2 size = state.window->drawableSize();
        // Calls the resize handler by hand, so that the device and the UI have the drawable size
        // before the first frame instead of waiting for a resize event.
        state.input->onResize(static_cast<int>(size.x), static_cast<int>(size.y));
        // gl is empty after the move, so the renderer is reached through the reference addSystem
        // returns.
        renderer = &static_cast<platform::Renderer&>(app.addSystem(std::move(gl)));
    } else {
        renderer = &static_cast<platform::Renderer&>(
            app.addSystem(std::make_unique<platform::NullRenderer>(app.world(), app.resources())));
    }
    connectUi(*renderer);
    // False also when a window was wanted but could not be opened. runWindowed uses the window
    // without a null check, so it needs a true result.
    return state.window != nullptr;
}

int runWindowed(platform::Application& app, std::optional<double> seconds) {
    WindowState& state = windowState();
    platform::FrameTimer timer;
    // This first result is dropped, so the frames get only ticks taken inside the loop.
    timer.tick();
    auto* ui = platform::UiSystem::of(app.world());
    const double end = app.clock().unscaledTime() + seconds.value_or(0.0);
    while (!app.quitRequested() && !state.window->quitRequested()) {
        // Tested before the frame: with seconds at 0 the loop ends without running one. Without a
        // value, end is not used and only a quit request stops the loop.
        if (seconds && app.clock().unscaledTime() >= end) break;
        app.frame(timer.tick());
        if (ui) state.window->setTextInput(ui->wantsTextInput());
    }
    // Reached however the loop ended, so the store is committed after a time limit as well as
    // after a quit.
    app.store().commit();
    return app.exitCode();
}

} // namespace zintar
