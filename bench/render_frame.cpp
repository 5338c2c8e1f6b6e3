// Cost of drawing one frame of the Start scene (3D board, blocks, decal, UI canvas) with the GLES renderer.
//
// Needs an OpenGL ES 3.0 context (run under `xvfb-run -a` on a machine without a display); without one every
// benchmark is skipped with a message. Prints the time per frame and, as counters, the frame's draw calls, mesh
// instances plus glyphs, and triangles. "Window" draws into a hidden window without vsync and waits for the GPU;
// "Offscreen" renders into an offscreen target and reads the pixels back, as tests and screenshots do.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/anim/anim_components.hpp"
#include "platform/core/log.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "platform/resources/resources.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

// Under LeakSanitizer: the system's GL driver keeps allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace {

using namespace platform;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Opened once and kept: closing the last GL context unloads the driver.
Window* benchWindow() {
    static Window* window =
        Window::open({.title = "render_frame", .width = kWidth, .height = kHeight, .hidden = true, .vsync = false})
            .release();
    return window;
}

// The Start scene loaded from the real asset folders, with a UI system and a renderer on the window.
struct StartScene {
    World world;
    Resources resources{{ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR}};
    ComponentRegistry registry;
    std::unique_ptr<Templates> templates;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<GlRenderer> renderer;
    bool ok = false;

    explicit StartScene(Window& window) {
        registerRenderComponents(registry);
        registerUiComponents(registry);
        addAnimComponents(registry);
        templates = std::make_unique<Templates>(world, resources, registry);
        ui = std::make_unique<UiSystem>(world);
        renderer = std::make_unique<GlRenderer>(world, resources, window);
        ui->setTextMeasurer([this](std::string_view text, float size, float wrap, float spacing) {
            FontAtlas* fonts = renderer->fonts();
            return fonts ? fonts->measure(text, size, wrap, spacing) : Vec2{};
        });
        ok = renderer->ready() && templates->loadScene("Start");
        world.runStarts();
    }
    ~StartScene() { world.clearAll(); }
};

void report(benchmark::State& state, const GlRenderer& renderer) {
    const FrameStats& stats = renderer.statsLastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
}

// The Start scene in the bench window, or nothing (and the benchmark skipped) when it cannot be had.
std::unique_ptr<StartScene> openStartScene(benchmark::State& state) {
    Window* window = benchWindow();
    if (!window) {
        state.SkipWithError("no OpenGL ES 3.0 context: run under xvfb-run -a");
        return nullptr;
    }
    auto scene = std::make_unique<StartScene>(*window);
    if (!scene->ok) {
        state.SkipWithError("the Start scene did not load");
        return nullptr;
    }
    return scene;
}

void BM_StartSceneWindow(benchmark::State& state) {
    auto opened = openStartScene(state);
    if (!opened) return;
    StartScene& scene = *opened;
    for (int i = 0; i < 3; ++i) scene.renderer->onRender(); // textures, meshes and glyphs are made on the first frames
    for (auto _ : state) {
        scene.renderer->onRender();
        glFinish();
    }
    report(state, *scene.renderer);
}
BENCHMARK(BM_StartSceneWindow)->Unit(benchmark::kMillisecond);

void BM_StartSceneOffscreen(benchmark::State& state) {
    auto opened = openStartScene(state);
    if (!opened) return;
    StartScene& scene = *opened;
    for (int i = 0; i < 3; ++i) scene.renderer->renderToBitmap(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(scene.renderer->renderToBitmap(kWidth, kHeight));
    report(state, *scene.renderer);
}
BENCHMARK(BM_StartSceneOffscreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
