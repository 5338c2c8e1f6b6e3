#include "platform/render/window.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/log.hpp"

namespace platform {
namespace {

enum PointerKind { kDown, kUp, kMove };

SDL_Window* createWindow(const WindowOptions& options, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(options.width, 1), std::max(options.height, 1), flags);
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("window: no video ({})", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->quitOnEscape_ = options.quitOnEscape;
    for (int samples : {options.samples, 0}) {
        window->window_ = createWindow(options, samples);
        if (window->window_) window->context_ = SDL_GL_CreateContext(window->window_);
        if (window->context_) break;
        if (window->window_) SDL_DestroyWindow(window->window_);
        window->window_ = nullptr;
        if (samples == 0) break;
    }
    if (!window->context_) {
        log::error("window: no OpenGL ES 3.0 context ({})", SDL_GetError());
        return nullptr; // the destructor releases the video subsystem
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        log::warn("window: no vsync ({})", SDL_GetError());
    }
    if (const char* driver = SDL_GetCurrentVideoDriver()) window->videoDriver_ = driver;
    if (const auto* version = glGetString(GL_VERSION)) window->glVersion_ = reinterpret_cast<const char*>(version);
    if (const auto* gpu = glGetString(GL_RENDERER)) {
        log::info("window: {}x{} on {}, {} ({})", options.width, options.height, window->videoDriver_,
                  window->glVersion_, reinterpret_cast<const char*>(gpu));
    }
    SDL_StopTextInput();
    return window;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("window: fullscreen {} refused ({})", fullscreen, SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
}

void Window::setTextInput(bool enabled) {
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void Window::forwardPointer(WindowListener* listener, int kind, int x, int y, int button) {
    if (!listener) return;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Vec2 drawable = drawableSize();
    const float sx = windowW > 0 ? drawable.x / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? drawable.y / static_cast<float>(windowH) : 1.0f;
    const Vec2 p{static_cast<float>(x) * sx, drawable.y - 1.0f - static_cast<float>(y) * sy};
    switch (kind) {
    case kDown: listener->onPointerDown(p, button); break;
    case kUp: listener->onPointerUp(p, button); break;
    default: listener->onPointerMove(p); break;
    }
}

void Window::pollEvents(WindowListener* listener) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            if (listener) listener->onQuit();
            break;
        case SDL_MOUSEBUTTONDOWN: forwardPointer(listener, kDown, e.button.x, e.button.y, e.button.button); break;
        case SDL_MOUSEBUTTONUP: forwardPointer(listener, kUp, e.button.x, e.button.y, e.button.button); break;
        case SDL_MOUSEMOTION: forwardPointer(listener, kMove, e.motion.x, e.motion.y, 0); break;
        case SDL_KEYDOWN: {
            const std::string_view name = SDL_GetKeyName(e.key.keysym.sym);
            if (listener) listener->onKeyDown(name, e.key.repeat != 0);
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen_);
            if (e.key.keysym.sym == SDLK_ESCAPE && quitOnEscape_) {
                quitRequested_ = true;
                if (listener) listener->onQuit();
            }
            break;
        }
        case SDL_KEYUP:
            if (listener) listener->onKeyUp(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            if (listener) listener->onTextInput(e.text.text);
            break;
        case SDL_MOUSEWHEEL:
            if (listener) {
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                listener->onScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && listener) {
                const Vec2 size = drawableSize();
                listener->onResize(static_cast<int>(size.x), static_cast<int>(size.y));
            }
            break;
        default: break;
        }
    }
}

float FrameTimer::tick() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    float delta = 0.0f;
    if (last_ != 0 && frequency != 0)
        delta = static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(frequency));
    last_ = now;
    return std::clamp(delta, 0.0f, kMaxDelta);
}

} // namespace platform
