// Cost of a frame of the play scene (the board after Go: blocks, rim, lane, flag, shadows, HUD) drawn by the GLES
// renderer, with the whole game assembled as the program assembles it.
//
// Needs an OpenGL ES 3.0 context (run under `xvfb-run -a` on a machine without a display); without one every
// benchmark is skipped with a message. Prints the time per frame and, as counters, the frame's draw calls, mesh
// instances plus glyphs, triangles and the process's peak resident memory (MB). "Window" runs whole frames of the game
// into its window without vsync and waits for the GPU; "Offscreen" renders into an offscreen target and reads the
// pixels back, as tests and screenshots do. "firstTapMs" is the frame that follows pressing Go.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "board/board_assembly.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/core/log.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/storage/memory_store.hpp"

// Under LeakSanitizer: the system's GL driver keeps allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace {

using namespace platform;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Peak resident memory of the process in MB (VmHWM), 0 where /proc is missing.
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The game in its window, a second into the first board. Kept for the whole program: the game's singletons allow one
// live game, and closing the last GL context unloads the driver.
struct PlayScene {
    std::unique_ptr<Application> app;
    GlRenderer* renderer = nullptr;
    double firstTapMs = 0.0;

    PlayScene() {
        AppOptions options;
        options.seed = 1;
        options.windowWidth = kWidth;
        options.windowHeight = kHeight;
        EngineParts parts = zintar::gameParts();
        parts.store = std::make_unique<MemoryStore>();
        app = assembleApplication(options, std::move(parts));
        renderer = app->system<GlRenderer>();
        if (!renderer || !app->start()) {
            renderer = nullptr;
            return;
        }
        ScriptDriver driver(*app);
        driver.execute("frames 20");
        driver.execute("press Canvas/BG/TargetPanel/BG/ConfirmButton");
        app->frame(1.0f / 60);
        driver.execute("release Canvas/BG/TargetPanel/BG/ConfirmButton");
        const auto before = std::chrono::steady_clock::now();
        app->frame(1.0f / 60);
        glFinish();
        firstTapMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        driver.execute("frames 60");
    }
};

PlayScene* playScene(benchmark::State& state) {
    static PlayScene* scene = new PlayScene;
    if (!scene->renderer) {
        state.SkipWithError("no OpenGL ES 3.0 window or the play scene did not load: run under xvfb-run -a");
        return nullptr;
    }
    return scene;
}

void report(benchmark::State& state, const PlayScene& scene) {
    const FrameStats& stats = scene.renderer->statsLastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
    state.counters["peakMB"] = peakMemoryMb();
    state.counters["firstTapMs"] = scene.firstTapMs;
}

void BM_PlaySceneWindow(benchmark::State& state) {
    PlayScene* scene = playScene(state);
    if (!scene) return;
    for (auto _ : state) {
        scene->app->frame(1.0f / 60);
        glFinish();
    }
    report(state, *scene);
}
BENCHMARK(BM_PlaySceneWindow)->Unit(benchmark::kMillisecond);

void BM_PlaySceneOffscreen(benchmark::State& state) {
    PlayScene* scene = playScene(state);
    if (!scene) return;
    for (int i = 0; i < 3; ++i) scene->renderer->renderToBitmap(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(scene->renderer->renderToBitmap(kWidth, kHeight));
    report(state, *scene);
}
BENCHMARK(BM_PlaySceneOffscreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
