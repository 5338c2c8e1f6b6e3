// Cost of drawing one frame with the GLES renderer: the SDK's demo scene (a screen of cards, buttons and texts), a
// screen of 200 widgets in a scroll area, the play scene with its target screen open, and the play scene a second
// after Go (blocks, rim, lane, flag, shadows, HUD), the game assembled whole.
//
// Needs an OpenGL ES 3.0 context (run under `xvfb-run -a` on a machine without a display); without one every
// benchmark is skipped with a message. Prints the time per frame and, as counters, the frame's draw calls, mesh
// instances plus glyphs, and triangles (the playing board also the process's peak resident memory in MB, and
// "firstTapMs", the frame that follows pressing Go, beside "steadyMs", the median of the 60 frames after it, and the
// slowest of those and of the 90 frames after the first shot: a first frame that loads something stands out). "Window"
// draws into a hidden window without vsync and waits for the GPU; "Offscreen" renders into an offscreen target and
// reads the pixels back, as tests and screenshots do.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_style.hpp"
#include "platform/ui/ui_system.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/demo/sdk_demo_parts.hpp"

// Under LeakSanitizer: the system's GL driver keeps allocations until the process ends, and so does an
// application its window (closing the last GL context unloads the driver).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\nleak:platform::Window::open\n";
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

// An application assembled as the program does, in its own window of the benchmark's size, on an empty store, and
// started; its renderer is null when it has no window or did not start.
struct StartedApp {
    std::unique_ptr<Application> app;
    GlRenderer* renderer = nullptr;
};
StartedApp startInWindow(std::string scene, EngineParts parts, std::string language = {}) {
    AppOptions options;
    options.seed = 1;
    options.language = std::move(language);
    options.scene = std::move(scene);
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    parts.store = std::make_unique<MemoryStore>();
    StartedApp started;
    started.app = assembleApplication(options, std::move(parts));
    started.renderer = started.app->system<GlRenderer>();
    if (!started.renderer || !started.app->start()) started.renderer = nullptr;
    return started;
}

// The SDK's demo scene assembled as the program runs it (its own window, the SDK's parts alone), with the turntable
// section open: header, tabs, the wheel's sectors and the result lines.
struct DemoScene {
    std::unique_ptr<Application> app;
    GlRenderer* renderer = nullptr;

    DemoScene() {
        StartedApp started = startInWindow(std::string(pomeru::kDemoSceneName), pomeru::sdkDemoParts(), "en");
        app = std::move(started.app);
        renderer = started.renderer;
        if (!renderer) return;
        ScriptDriver driver(*app);
        driver.execute("click Canvas/Demo/Tabs/Turntable");
        driver.execute("frames 10");
    }
    ~DemoScene() {
        if (app) app->world().clearAll();
    }
};

void report(benchmark::State& state, const GlRenderer& renderer) {
    const FrameStats& stats = renderer.statsLastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
}

// The demo scene, or nothing (and the benchmark skipped) when it cannot be had.
std::unique_ptr<DemoScene> openDemoScene(benchmark::State& state) {
    if (!benchWindow()) {
        state.SkipWithError("no OpenGL ES 3.0 context: run under xvfb-run -a");
        return nullptr;
    }
    auto scene = std::make_unique<DemoScene>();
    if (!scene->renderer) {
        state.SkipWithError("the demo scene did not start in a window");
        return nullptr;
    }
    return scene;
}

void BM_DemoSceneWindow(benchmark::State& state) {
    auto opened = openDemoScene(state);
    if (!opened) return;
    DemoScene& scene = *opened;
    for (int i = 0; i < 3; ++i) scene.renderer->onRender(); // textures and glyphs are made on the first frames
    for (auto _ : state) {
        scene.renderer->onRender();
        glFinish();
    }
    report(state, *scene.renderer);
}
BENCHMARK(BM_DemoSceneWindow)->Unit(benchmark::kMillisecond);

void BM_DemoSceneOffscreen(benchmark::State& state) {
    auto opened = openDemoScene(state);
    if (!opened) return;
    DemoScene& scene = *opened;
    for (int i = 0; i < 3; ++i) scene.renderer->renderToBitmap(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(scene.renderer->renderToBitmap(kWidth, kHeight));
    report(state, *scene.renderer);
}
BENCHMARK(BM_DemoSceneOffscreen)->Unit(benchmark::kMillisecond);

// A list screen: a scroll area (masked) holding 100 rows, each a sliced panel with a label: 200 widgets, of which the
// rows inside the mask are drawn.
struct ScrollListScreen {
    World world;
    Resources resources{{ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR}};
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<GlRenderer> renderer;
    ScrollRect* scroll = nullptr;

    static constexpr int kRows = 100;
    static constexpr float kRowHeight = 84;

    explicit ScrollListScreen(Window& window) {
        world.setService<Resources>(&resources);
        ui = std::make_unique<UiSystem>(world);
        renderer = std::make_unique<GlRenderer>(world, resources, window);
        ui->setTextMeasurer([this](std::string_view text, float size, float wrap, float spacing) {
            FontAtlas* fonts = renderer->fonts();
            return fonts ? fonts->measure(text, size, wrap, spacing) : Vec2{};
        });
        SceneObject& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& list = rect(canvas, "List", {0, 0}, {500, 800});
        list.addComponent<Image>().setColor({0.95f, 0.92f, 0.86f, 1});
        list.addComponent<RectMask>();
        scroll = &list.addComponent<ScrollRect>();
        SceneObject& content = rect(list, "Content", {0, 0}, {0, kRows * kRowHeight});
        auto& contentRect = *content.getComponent<RectLayout>();
        contentRect.setAnchors({0, 1}, {1, 1});
        contentRect.setPivot({0.5f, 1});
        scroll->setContent(&contentRect);
        scroll->setHorizontal(false);
        for (int i = 0; i < kRows; ++i) {
            SceneObject& row = rect(content, "Row", {0, -kRowHeight * (static_cast<float>(i) + 0.5f)}, {460, 72});
            row.getComponent<RectLayout>()->setAnchors({0.5f, 1}, {0.5f, 1});
            row.addComponent<Image>();
            auto& style = row.addComponent<UiStyle>();
            style.setStyle("panel");
            style.apply();
            SceneObject& label = rect(row, "Label", {0, 0}, {420, 60});
            auto& text = label.addComponent<Text>();
            text.setText("第 " + std::to_string(i + 1) + " 行 Row " + std::to_string(i + 1));
            text.setFontSize(28);
            text.setColor({0.48f, 0.35f, 0.23f, 1});
            text.setAlignment(TextAlignment::MiddleLeft);
        }
        // Partway down, so that rows are cut at both edges of the mask.
        scroll->setNormalizedPosition({0, 0.5f});
        world.runStarts();
    }
    ~ScrollListScreen() { world.clearAll(); }

    SceneObject& rect(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
        SceneObject& o = world.createObject(name, &parent);
        auto& layout = o.addComponent<RectLayout>();
        layout.setSizeDelta(size);
        layout.setAnchoredPosition(position);
        return o;
    }
};

void BM_ScrollListWindow(benchmark::State& state) {
    Window* window = benchWindow();
    if (!window) {
        state.SkipWithError("no OpenGL ES 3.0 context: run under xvfb-run -a");
        return;
    }
    ScrollListScreen screen(*window);
    if (!screen.renderer->ready()) {
        state.SkipWithError("the renderer is not ready");
        return;
    }
    for (int i = 0; i < 3; ++i) screen.renderer->onRender();
    for (auto _ : state) {
        screen.renderer->onRender();
        glFinish();
    }
    report(state, *screen.renderer);
    state.counters["widgets"] = ScrollListScreen::kRows * 2;
}
BENCHMARK(BM_ScrollListWindow)->Unit(benchmark::kMillisecond);

// The game assembled as the program does (its own window), the play scene started and its target screen shown;
// each iteration is one whole frame (game logic, physics, the target block's preview and the screen).
void BM_PlaySceneTargetScreen(benchmark::State& state) {
    if (!benchWindow()) {
        state.SkipWithError("no OpenGL ES 3.0 context: run under xvfb-run -a");
        return;
    }
    AppOptions options;
    options.fresh = true;
    options.seed = 1;
    options.scene = "Zintar_Game";
    auto app = assembleApplication(options, zintar::gameParts());
    auto* renderer = app->system<GlRenderer>();
    if (!renderer || !app->start()) {
        state.SkipWithError("the play scene did not start in a window");
        return;
    }
    for (int i = 0; i < 30; ++i) app->runFrame();
    SceneObject* target = app->world().find("Canvas/BG/TargetPanel");
    if (!target) {
        state.SkipWithError("the play scene has no target screen");
        return;
    }
    target->setActive(true);
    for (int i = 0; i < 40; ++i) app->runFrame(); // the screen's open animation has ended
    for (auto _ : state) {
        app->runFrame();
        glFinish();
    }
    report(state, *renderer);
    app->world().clearAll();
}
BENCHMARK(BM_PlaySceneTargetScreen)->Unit(benchmark::kMillisecond);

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
// (after the target-screen benchmark has let its own game go).
struct PlayScene {
    std::unique_ptr<Application> app;
    GlRenderer* renderer = nullptr;
    double firstTapMs = 0.0;
    // The median and the slowest of the 60 frames after Go, the slowest of the 90 after the first shot.
    double steadyMs = 0.0, worstAfterGoMs = 0.0, worstAfterShotMs = 0.0;

    PlayScene() {
        StartedApp started = startInWindow("Zintar_Game", zintar::gameParts());
        app = std::move(started.app);
        renderer = started.renderer;
        if (!renderer) return;
        ScriptDriver driver(*app);
        driver.execute("frames 20");
        driver.execute("press Canvas/BG/TargetPanel/BG/ConfirmButton");
        app->frame(1.0f / 60);
        driver.execute("release Canvas/BG/TargetPanel/BG/ConfirmButton");
        firstTapMs = timedFrame();
        std::vector<double> times;
        for (int i = 0; i < 60; ++i) times.push_back(timedFrame());
        worstAfterGoMs = *std::max_element(times.begin(), times.end());
        std::nth_element(times.begin(), times.begin() + 30, times.end());
        steadyMs = times[30];
        // The first shot: the shoot control dragged and let go once the board is dealt.
        driver.execute("frames 240");
        driver.execute("press Canvas/BG/ShootButton");
        app->frame(1.0f / 60);
        driver.execute("release Canvas/BG/ShootButton");
        times.clear();
        for (int i = 0; i < 90; ++i) times.push_back(timedFrame());
        worstAfterShotMs = *std::max_element(times.begin(), times.end());
    }

    // One frame of the game, waiting for the GPU, in milliseconds.
    double timedFrame() {
        const auto before = std::chrono::steady_clock::now();
        app->frame(1.0f / 60);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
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

void reportPlaying(benchmark::State& state, const PlayScene& scene) {
    const FrameStats& stats = scene.renderer->statsLastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
    state.counters["peakMB"] = peakMemoryMb();
    state.counters["firstTapMs"] = scene.firstTapMs;
    state.counters["steadyMs"] = scene.steadyMs;
    state.counters["worstAfterGoMs"] = scene.worstAfterGoMs;
    state.counters["worstAfterShotMs"] = scene.worstAfterShotMs;
}

void BM_PlaySceneBoardWindow(benchmark::State& state) {
    PlayScene* scene = playScene(state);
    if (!scene) return;
    for (auto _ : state) {
        scene->app->frame(1.0f / 60);
        glFinish();
    }
    reportPlaying(state, *scene);
}
BENCHMARK(BM_PlaySceneBoardWindow)->Unit(benchmark::kMillisecond);

void BM_PlaySceneBoardOffscreen(benchmark::State& state) {
    PlayScene* scene = playScene(state);
    if (!scene) return;
    for (int i = 0; i < 3; ++i) scene->renderer->renderToBitmap(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(scene->renderer->renderToBitmap(kWidth, kHeight));
    reportPlaying(state, *scene);
}
BENCHMARK(BM_PlaySceneBoardOffscreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
