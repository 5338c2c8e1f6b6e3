/*
 * Checks what an application does within a frame and between frames: the order of phases, physics
 * catch-up, store commits, scene switches, input and failing systems. Probe systems and components
 * append to a journal owned by the test, so the order of calls can be compared as a list. Each
 * probe keeps a pointer or reference to the test's data, which must stay alive while frames run.
 * Most tests drive frames by hand with chosen deltas, then look at the world, the store or the
 * recent log lines.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/routine/routine.hpp"
#include "platform/ui/input.hpp"
#include "support/headless_app.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using testing_support::HeadlessApp;

namespace {

using Journal = std::vector<std::string>;

struct PhaseProbe : EngineSystem {
    Journal* journal;
    explicit PhaseProbe(Journal& j) : journal(&j) {}
    int order() const override { return system_order::kExtra; }
    const char* systemName() const override { return "PhaseProbe"; }
    void onInput(float) override { journal->push_back("input"); }
    // Named differently from the component's "physics" entry, so the journal shows that components
    // step before systems do.
    void onPhysicsStep(float) override { journal->push_back("simulate"); }
    void onAnimate(float) override { journal->push_back("animate"); }
    void onRender() override { journal->push_back("render"); }
};

struct PhaseComponent : Component {
    // Null until the test sets it right after addComponent. This works because onStart waits for
    // the first frame; a hook called earlier would write through a null pointer.
    Journal* journal = nullptr;
    void onStart() override { journal->push_back("start"); }
    void onPhysicsStep() override { journal->push_back("physics"); }
    void onFrame() override { journal->push_back("frame"); }
    void onLateFrame() override { journal->push_back("late"); }
    void onDestroy() override { journal->push_back("destroy"); }
};

TEST(FrameLoop, PhasesRunInTheirOrder) {
    HeadlessApp h;
    ASSERT_TRUE(h.started);
    Journal journal;
    Application& app = *h.app;
    app.addSystem(std::make_unique<PhaseProbe>(journal));
    SceneObject& object = app.world().createObject("probe");
    object.addComponent<PhaseComponent>().journal = &journal;
    // The lambda is kept in a named variable because the coroutine reaches its captures through
    // the lambda object, which must outlive every resume.
    auto routine = [&]() -> Routine {
        for (;;) {
            co_await nextFrame();
            journal.push_back("routine");
        }
    };
    object.startRoutine(routine());
    float tweened = 0;
    // The tween belongs to the application and not to the object, so it goes on in the second
    // frame after the object is destroyed, and calls its setter even when the delta is zero.
    app.tweens().to([&] { return tweened; },
                    [&](float v) {
                        tweened = v;
                        journal.push_back("tween");
                    },
                    1.0f, 10.0f);

    // A frame of exactly one physics step, then the object is destroyed at its end.
    app.frame(0.02f);
    // Only marks the object. The "destroy" entry appears in the next frame, after the animate
    // phase and before rendering.
    object.destroy();
    EXPECT_EQ(journal, (Journal{"start", "input", "physics", "simulate", "frame", "routine", "tween", "animate", "late",
                                "render"}));
    journal.clear();
    app.frame(0.0f);
    // An object waiting for its destruction does no more work.
    EXPECT_EQ(journal, (Journal{"input", "tween", "animate", "destroy", "render"}));
}

TEST(FrameLoop, PhysicsStepsFollowGameTimeWithACatchUpCap) {
    struct Case {
        const char* name;
        float timeScale;
        int frames;
        float frameTime;
        int expectedSteps;
    } cases[] = {
        {"one second at 60 fps", 1.0f, 60, 1.0f / 60.0f, 50},
        {"paused", 0.0f, 60, 1.0f / 60.0f, 0},
        {"slow motion", 0.5f, 60, 1.0f / 60.0f, 25},
        {"a long stall is not caught up", 1.0f, 1, 2.0f, Application::kMaxPhysicsStepsPerFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application for each row, so no leftover physics time or time scale carries over.
        HeadlessApp h;
        Journal journal;
        h.app->addSystem(std::make_unique<PhaseProbe>(journal));
        h.app->clock().setTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) h.app->frame(c.frameTime);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "simulate"), c.expectedSteps);
    }
}

TEST(FrameLoop, HeadlessRunStopsAfterTheGivenSeconds) {
    HeadlessApp h;
    EXPECT_EQ(h.app->runHeadless(1.0), 0);
    EXPECT_EQ(h.app->clock().frameCount(), 60);
}

TEST(FrameLoop, StoreWritesAreCommittedAtTheEndOfEachFrame) {
    struct CountingStore : MemoryStore {
        // Points to a counter outside the store, because the application owns the store and
        // destroys it before the last check.
        int* commits;
        explicit CountingStore(int& c) : commits(&c) {}
        void commit() override { ++*commits; }
    };
    int commits = 0;
    {
        AppOptions options;
        options.assetRoots = {"/nonexistent"};
        Application app(options, std::make_unique<CountingStore>(commits));
        app.frame(1.0f / 60);
        app.frame(1.0f / 60);
        EXPECT_EQ(commits, 2);
    }
    EXPECT_EQ(commits, 3) << "and once more at exit";
}

// A second instance on one data folder would overwrite the first one's progress: it does not start.
TEST(FrameLoop, ASecondApplicationOnTheSameDataFolderDoesNotStart) {
    testing_support::TempDir assets, data;
    // Both applications get a valid scene, so the data folder is what keeps the second from
    // starting.
    assets.write("Scenes/Test.json", R"({"name": "Test", "children": []})");
    AppOptions options;
    options.headless = true;
    options.scene = "Test";
    options.assetRoots = {assets.path()};
    options.dataDir = data.path();
    Application first(options);
    ASSERT_TRUE(first.start());
    first.store().setInt("coins", 5);
    // Clears earlier lines, so the error found below must come from the second application.
    log::clearRecent();
    {
        Application second(options);
        EXPECT_FALSE(second.start());
        bool said = false;
        for (const auto& line : log::recent(8)) {
            said = said || (line.level == log::Level::Error &&
                            line.text.find("another instance of the game uses the data folder") != std::string::npos);
        }
        EXPECT_TRUE(said);
    }
    first.frame(1.0f / 60);
    EXPECT_EQ(first.store().getInt("coins"), 5);
}

TEST(FrameLoop, ABackgroundSceneLoadIsBuiltOverFramesAndTakesOverAtTheEndOfOne) {
    HeadlessApp h(R"({"name": "Test", "children": [{"name": "Old"}]})");
    ASSERT_TRUE(h.started);
    h.assets.write("Scenes/Next.json", R"({"children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    Application& app = *h.app;
    // One object a frame spreads A, B and C over three frames, which gives the three progress
    // values expected below.
    app.templates().setSceneObjectsPerFrame(1);
    // A loader that outlives the scenes, as a loading screen's would, waits for the switch.
    SceneObject& loader = app.world().createObject("Loader");
    // Without this the switch would destroy the loader together with the old scene, and its
    // routine would not resume.
    loader.markPersistent();
    SceneLoadOperation operation = app.templates().loadSceneAsync("Next");
    std::int64_t resumedAt = -1;
    auto wait = [&]() -> Routine {
        co_await operation;
        resumedAt = app.clock().frameCount();
    };
    loader.startRoutine(wait());

    std::vector<float> progress;
    // The limit of 10 makes a load that never finishes fail the size check instead of hanging the
    // test.
    while (!operation.isDone() && progress.size() < 10) {
        h.frames(1);
        progress.push_back(operation.progress());
        // Until the load is done the old scene must stay whole; the new one replaces it in a
        // single step.
        if (!operation.isDone()) {
            EXPECT_NE(app.world().find("Old"), nullptr);
        }
    }
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_FLOAT_EQ(progress[2], 1.0f);
    EXPECT_EQ(app.world().find("Old"), nullptr);
    EXPECT_NE(app.world().find("C"), nullptr);
    // The file has no "name" key, so the name comes from the load request.
    EXPECT_EQ(app.templates().currentScene(), "Next");
    const std::int64_t switchedAt = app.clock().frameCount();
    h.frames(1);
    // The switch comes at the end of a frame, after that frame's routines have run, so the waiting
    // one first sees it a frame later.
    EXPECT_EQ(resumedAt, switchedAt + 1) << "a routine waiting for it goes on in the next frame";
}

TEST(FrameLoop, ProjectSettingsNameLayersAndTheFirstScene) {
    testing_support::TempDir assets;
    // Only "8" and "9" are usable layer keys. 4294967304 is 2^32 + 8 and would become 8 if cut to
    // 32 bits, overwriting "Min"; "10x" must not be read as 10, which the check of name(10)
    // confirms; "32" lies past the last layer, 31.
    assets.write("Settings/project.json",
                 R"({"layers": {"8": "Min", "9": "EnvPoint", "x": "Bad", "10x": "Trailing", "4294967304": "Wraps",
                 "32": "Past"}, "firstScene": "Menu", "title": 3})");
    assets.write("Scenes/Menu.json", R"({"name": "Menu", "children": [{"name": "Title"}]})");
    AppOptions options;
    options.assetRoots = {assets.path()};
    Application app(options, std::make_unique<MemoryStore>());
    // The layers are known before start(), as the settings are read during construction.
    EXPECT_EQ(app.world().layers().byName("Min"), 8);
    EXPECT_EQ(app.world().layers().byName("EnvPoint"), 9);
    for (const char* skipped : {"Bad", "Trailing", "Wraps", "Past"}) {
        EXPECT_EQ(app.world().layers().byName(skipped), std::nullopt) << skipped;
    }
    EXPECT_EQ(app.world().layers().name(10), "");
    EXPECT_EQ(app.project().title, "Game") << "a malformed entry keeps its default";
    // No scene is set in the options, so the start falls back to firstScene.
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.templates().currentScene(), "Menu");
    EXPECT_NE(app.world().find("Title"), nullptr);

    Application other(options, std::make_unique<MemoryStore>());
    other.world().layers().define(8, "Changed");
    EXPECT_EQ(app.world().layers().byName("Min"), 8) << "each application has its own layer table";
}

// Stands in for the window: puts the pointer down while it polls its events in the input phase.
struct FakeWindowEvents : EngineSystem {
    World& world;
    bool pressNow = false;
    explicit FakeWindowEvents(World& w) : world(w) {}
    int order() const override { return system_order::kWindowEvents; }
    const char* systemName() const override { return "FakeWindowEvents"; }
    void onInput(float) override {
        if (pressNow) world.require<Input>().injectPointerDown({10, 10});
        // Cleared after each poll, so one request gives one press.
        pressNow = false;
    }
};

struct PressWatcher : Component {
    // Keeps every frame that saw a press, so a press reported twice or a frame late shows up in
    // the comparison.
    std::vector<std::int64_t> pressedInFrames;
    void onFrame() override {
        if (world().require<Input>().pointerPressedThisFrame()) pressedInFrames.push_back(world().clock().frameCount());
    }
};

TEST(FrameLoop, APressPolledFromTheWindowIsSeenInTheSameFrame) {
    HeadlessApp h;
    // Added after the UI system, it still runs before it: its place in the phase says so.
    auto& window = static_cast<FakeWindowEvents&>(h.app->addSystem(std::make_unique<FakeWindowEvents>(h.app->world())));
    auto& watcher = h.app->world().createObject("watcher").addComponent<PressWatcher>();
    h.frames(2);
    window.pressNow = true;
    h.frames(1);
    const std::int64_t pressFrame = h.app->clock().frameCount();
    // The pointer is not released, so these frames check that holding it down does not count as a
    // new press.
    h.frames(2);
    EXPECT_EQ(watcher.pressedInFrames, std::vector<std::int64_t>{pressFrame});
}

struct ThrowingSystem : EngineSystem {
    int calls = 0;
    // Placed ahead of the PhaseProbe, so the probe's entries prove that the phase continues past
    // the exception.
    int order() const override { return system_order::kPhysics - 1; }
    const char* systemName() const override { return "ThrowingSystem"; }
    void onInput(float) override {
        ++calls;
        throw std::runtime_error("input device lost");
    }
    // Throws an int, which a handler for std::exception does not catch; the loop has to contain
    // any type.
    void onRender() override { throw 42; }
};

TEST(FrameLoop, AThrowingSystemIsLoggedAndTheFrameGoesOn) {
    HeadlessApp h;
    Journal journal;
    auto& thrower = static_cast<ThrowingSystem&>(h.app->addSystem(std::make_unique<ThrowingSystem>()));
    h.app->addSystem(std::make_unique<PhaseProbe>(journal));
    log::clearRecent();
    h.frames(2);
    // Called in both frames: a system that threw is not dropped from later ones.
    EXPECT_EQ(thrower.calls, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "input"), 2) << "later systems still run";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "render"), 2);
    bool logged = false;
    for (const auto& line : log::recent(20)) {
        logged = logged || line.text.find("onInput of ThrowingSystem failed: input device lost") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

} // namespace
