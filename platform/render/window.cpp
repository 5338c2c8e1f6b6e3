/*
 * Opens an SDL window with an OpenGL ES 3.0 context and passes its input to a listener. Before the
 * real window is made, a small hidden one may be opened to find out whether multisampling takes
 * effect, and its answer decides which sample count is requested. After that the owner draws,
 * presents and polls events in a loop. Positions and sizes reach the listener in drawable pixels,
 * which on high-density screens differ from SDL's window units.
 */
#include "platform/render/window.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/core/log.hpp"

namespace platform {
namespace {

// Tells forwardPointer which listener call to make.
enum PointerKind { kDown, kUp, kMove };

SDL_Window* createWindow(const WindowOptions& options, int samples) {
    // SDL keeps these attributes globally and reads them when a window is created. The reset
    // clears what an earlier window asked for, and the settings below must come before
    // SDL_CreateWindow.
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
    // High density lets the drawable have more pixels than the window has units, which is why
    // forwardPointer rescales positions.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(options.width, 1), std::max(options.height, 1), flags);
}

// Draws a slanted white triangle on black into the bound 16 x 16 framebuffer and reads it back: a context that
// really multisamples leaves grey levels along its edges. Some (a software driver under a virtual X server) report
// samples and never apply them.
bool edgesComeOutSmooth() {
    constexpr const char* kVertex = "#version 300 es\nlayout(location = 0) in vec2 p;\n"
                                    "void main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    constexpr const char* kFragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                      "void main() { c = vec4(1.0); }\n";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    const float triangle[] = {-0.9f, -0.8f, 0.9f, -0.3f, -0.2f, 0.9f};
    GLuint buffer = 0, arrays = 0;
    glGenBuffers(1, &buffer);
    glGenVertexArrays(1, &arrays);
    glBindVertexArray(arrays);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts out black, so a program that failed to link yields no grey pixels and the answer is
    // false.
    std::uint8_t pixels[16 * 16 * 4] = {};
    if (linked == GL_TRUE) {
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read before any buffer swap; reading a multisampled window framebuffer resolves its
        // samples to one colour per pixel.
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &arrays);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    int partial = 0;
    for (int i = 0; i < 16 * 16; ++i) {
        // White on black makes the red channel enough. Without multisampling a pixel is either 0
        // or 255, so the count stays at 0.
        if (pixels[i * 4] > 16 && pixels[i * 4] < 240) ++partial;
    }
    return partial >= 4;
}

// A small hidden window with the options' samples, opened to see whether its context applies them.
struct MultisampleProbe {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // True when the context reported samples and the test triangle came out with smoothed edges.
    bool applies = false;

    // Closed once the real window's context exists: closing the only context would unload the GL driver.
    void close() {
        // The context goes before its window. Both handles are then cleared, so a second call, or
        // a call on a probe that opened nothing, does nothing.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
};

// Asked once per process and sample count: the answer does not change while the program runs.
MultisampleProbe probeMultisampling(const WindowOptions& options) {
    static std::map<int, bool> known;
    MultisampleProbe probe;
    if (auto it = known.find(options.samples); it != known.end()) {
        probe.applies = it->second;
        return probe;
    }
    WindowOptions small = options;
    small.width = small.height = 16;
    small.hidden = true;
    small.resizable = false;
    probe.window = createWindow(small, options.samples);
    if (probe.window) probe.context = SDL_GL_CreateContext(probe.window);
    if (probe.context) {
        SDL_GL_MakeCurrent(probe.window, probe.context);
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        // The test drawing runs only if the context reports more than one sample.
        probe.applies = samples > 1 && edgesComeOutSmooth();
        if (samples > 1 && !probe.applies)
            log::info("window: {}x multisampling is granted but not applied; the window goes without", samples);
    }
    known[options.samples] = probe.applies;
    return probe;
}

} // namespace

// Returns null on failure, after logging it. The order matters: video starts first, the probe
// stays open until the real context exists, and the GL queries come after that context is current.
std::unique_ptr<Window> Window::open(const WindowOptions& options) {
    // No Window exists yet at this point, so its destructor does not release a subsystem that
    // never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("window: no video ({})", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->quitOnEscape_ = options.quitOnEscape;
    MultisampleProbe probe;
    if (options.samples > 1) probe = probeMultisampling(options);
    // With 4 working samples the attempts are 4 and then 0. When the probe said no, the list is 0
    // and 0, and the check at the loop's end stops after the first.
    for (int samples : {probe.applies ? options.samples : 0, 0}) {
        window->window_ = createWindow(options, samples);
        if (window->window_) window->context_ = SDL_GL_CreateContext(window->window_);
        if (window->context_) break;
        // The pixel format is settled when a window is created, so trying another sample count
        // takes a new window.
        if (window->window_) SDL_DestroyWindow(window->window_);
        window->window_ = nullptr;
        if (samples == 0) break;
    }
    probe.close();
    if (!window->context_) {
        log::error("window: no OpenGL ES 3.0 context ({})", SDL_GetError());
        return nullptr; // the destructor releases the video subsystem
    }
    // The probe's context was current before, so the real one is made current explicitly; the swap
    // interval and the GL queries below act on the current context.
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // Missing vsync is no reason to fail, and it is reported only when it was asked for.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        log::warn("window: no vsync ({})", SDL_GetError());
    }
    if (const char* driver = SDL_GetCurrentVideoDriver()) window->videoDriver_ = driver;
    if (const auto* version = glGetString(GL_VERSION)) window->glVersion_ = reinterpret_cast<const char*>(version);
    GLint granted = 0;
    // The count the driver granted, which may differ from the one requested.
    glGetIntegerv(GL_SAMPLES, &granted);
    window->samples_ = std::max(0, static_cast<int>(granted));
    if (const auto* gpu = glGetString(GL_RENDERER)) {
        log::info("window: {}x{} on {}, {} ({}), {}", options.width, options.height, window->videoDriver_,
                  window->glVersion_, reinterpret_cast<const char*>(gpu),
                  window->samples_ > 1 ? fmt::format("{}x multisampling", window->samples_)
                                       : std::string("no multisampling"));
    }
    // SDL may start with text input switched on; text events should come only after
    // setTextInput(true).
    SDL_StopTextInput();
    return window;
}

// Also runs on a window that open() gave up on, so either handle may be null. The last call
// balances the SDL_InitSubSystem in open().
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

// In pixels, not in the window units of SDL_GetWindowSize.
Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullscreen(bool fullscreen) {
    // The desktop variant keeps the display's current mode instead of switching its resolution.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("window: fullscreen {} refused ({})", fullscreen, SDL_GetError());
        return;
    }
    // Changes only on success, so the F11 toggle stays in step with the real state.
    fullscreen_ = fullscreen;
}

void Window::setTextInput(bool enabled) {
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Converts a position from window units with y down to drawable pixels with y up.
void Window::forwardPointer(WindowListener* listener, int kind, int x, int y, int button) {
    if (!listener) return;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Vec2 drawable = drawableSize();
    // A window reporting no size keeps a scale of 1 instead of dividing by zero.
    const float sx = windowW > 0 ? drawable.x / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? drawable.y / static_cast<float>(windowH) : 1.0f;
    // In an 800 x 600 window with a 1600 x 1200 drawable, (10, 20) becomes (20, 1159). The extra 1
    // makes the top row 1199, the last pixel row, rather than 1200.
    const Vec2 p{static_cast<float>(x) * sx, drawable.y - 1.0f - static_cast<float>(y) * sy};
    switch (kind) {
    case kDown: listener->onPointerDown(p, button); break;
    case kUp: listener->onPointerUp(p, button); break;
    default: listener->onPointerMove(p); break;
    }
}

// Empties SDL's queue on each call. A null listener is allowed: quitting, Escape and the F11
// toggle still work, and the other events are discarded.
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
            // The name points into memory owned by SDL that a later SDL_GetKeyName call may
            // overwrite, so a listener that keeps it must copy it.
            const std::string_view name = SDL_GetKeyName(e.key.keysym.sym);
            if (listener) listener->onKeyDown(name, e.key.repeat != 0);
            // The listener has already been told of the repeat. The shortcuts below act on the
            // first press alone, as holding F11 would otherwise keep switching back and forth.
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
                // SDL marks wheel values as flipped when the system uses natural scrolling;
                // negating them gives the listener one direction on every setup.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                listener->onScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            }
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this event for changes by the user and by the program alike, including
            // fullscreen. The size is asked for again because the event carries window units.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && listener) {
                const Vec2 size = drawableSize();
                listener->onResize(static_cast<int>(size.x), static_cast<int>(size.y));
            }
            break;
        default: break;
        }
    }
}

} // namespace platform
