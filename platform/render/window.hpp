// The SDL window with its OpenGL ES 3.0 context and its events forwarded to a listener.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Game";
    // Portrait phone shape by default.
    int width = 540;
    int height = 960;
    bool resizable = true;
    // Not shown on screen (tests, offscreen rendering).
    bool hidden = false;
    bool vsync = true;
    // Multisampling of the window's framebuffer: asked for when a small probe window shows that the context really
    // smooths edges with it (checked once per process), retried without when the system refuses it.
    int samples = 4;
    // Escape asks to quit (after being forwarded as a key).
    bool quitOnEscape = true;
};

// Events of the window. Pointer positions are in pixels of the drawable (the window's pixels unless the display
// scales them) with the origin at the bottom-left corner and y up: the top row of pixels has y = height - 1.
// Keys are named as SDL names them ("Escape", "Space", "A", "F11", "Return", "Backspace", "Left").
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onPointerDown(Vec2 /*position*/, int /*button*/) {}
    virtual void onPointerUp(Vec2 /*position*/, int /*button*/) {}
    virtual void onPointerMove(Vec2 /*position*/) {}
    virtual void onKeyDown(std::string_view /*name*/, bool /*repeat*/) {}
    virtual void onKeyUp(std::string_view /*name*/) {}
    // UTF-8 text typed while text input is on.
    virtual void onTextInput(std::string_view /*text*/) {}
    // A mouse wheel's notches: y > 0 away from the user, x > 0 to the right (as the user set the wheel to feel).
    virtual void onScroll(Vec2 /*notches*/) {}
    // The drawable's new size in pixels.
    virtual void onResize(int /*width*/, int /*height*/) {}
    virtual void onQuit() {}
};

class Window {
public:
    // nullptr, with an error line saying why, when no window or no GLES 3.0 context can be had.
    static std::unique_ptr<Window> open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Delivers pending events to `listener` (may be nullptr); F11 toggles fullscreen, Escape and closing the
    // window mark quit as requested.
    void pollEvents(WindowListener* listener);
    // Shows the frame drawn into the window.
    void present();
    void makeCurrent();
    // Pixels of the framebuffer.
    Vec2 drawableSize() const;
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);
    bool quitRequested() const { return quitRequested_; }
    void setTextInput(bool enabled);
    // Which SDL video driver and GL implementation are in use ("x11", "OpenGL ES 3.2 Mesa ...").
    std::string_view videoDriver() const { return videoDriver_; }
    std::string_view glVersion() const { return glVersion_; }
    // Samples per pixel of the window's framebuffer (GL_SAMPLES; 0 without multisampling).
    int samples() const { return samples_; }

private:
    Window() = default;
    void forwardPointer(WindowListener* listener, int kind, int x, int y, int button);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool quitOnEscape_ = true;
    bool quitRequested_ = false;
    int samples_ = 0;
    std::string videoDriver_;
    std::string glVersion_;
};

} // namespace platform
