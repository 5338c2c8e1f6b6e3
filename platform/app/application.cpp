/*
 * Builds the engine's facilities, publishes them to components as services of the world and drives
 * them frame by frame. The constructor opens the store and loads the project settings; start()
 * then loads the first scene or refuses, and frame() runs the phases in a fixed order. Systems sit
 * in a list sorted by their order(), and each phase walks that list through forEachSystem.
 * Quitting is a flag which runHeadless() looks at between frames.
 */
#include "platform/app/application.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/render/window.hpp"
#include "platform/storage/default_store_path.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/storage/sqlite_store.hpp"

namespace platform {
namespace {

// Folders given in the options replace the built-in pair; they are not added to it.
std::vector<std::filesystem::path> assetRootsFor(const AppOptions& options) {
    if (!options.assetRoots.empty()) return options.assetRoots;
    return {ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR};
}

// The store of the options; `refusal` says why the program must not start (another instance uses the folder).
std::unique_ptr<KeyValueStore> openStore(const AppOptions& options, std::string& refusal) {
    if (options.fresh) {
        log::info("fresh start: the store is kept in memory and nothing is saved");
        return std::make_unique<MemoryStore>();
    }
    std::filesystem::path dir = options.dataDir.value_or(defaultDataDir());
    StoreOpenError error = StoreOpenError::None;
    if (auto store = SqliteStore::open(dir / kStoreFileName, &error)) return store;
    if (error == StoreOpenError::InUse) {
        // Two instances on one folder would overwrite each other's progress.
        refusal = fmt::format("another instance of the game uses the data folder '{}': close it, or give this one "
                              "another --data-dir",
                              dir.string());
        // The constructor needs a store that is not null even when the program must not run.
        // start() sees the refusal text and returns false, so this one only serves until shutdown.
        return std::make_unique<MemoryStore>();
    }
    log::error("the store in '{}' cannot be opened: playing on with a store in memory, progress is not saved",
               dir.string());
    // The refusal stays empty here, so start() goes ahead, unlike in the case above.
    return std::make_unique<MemoryStore>();
}

} // namespace

// Members are initialised in the order the class declares them: refusal_ exists before openStore
// writes to it, and resources_ before the templates and project settings that use it. openStore
// reads options_ because the parameter has been moved from by then. A store passed in skips
// openStore, so nothing can be refused.
Application::Application(AppOptions options, std::unique_ptr<KeyValueStore> store)
    : options_(std::move(options)), routines_(world_), store_(store ? std::move(store) : openStore(options_, refusal_)),
      resources_(assetRootsFor(options_)), templates_(world_, resources_, registry_),
      project_(ProjectSettings::load(resources_)) {
    if (options_.seed) world_.random().seed(*options_.seed);
    if (!options_.language.empty()) device_.setLanguageOverride(options_.language);
    // The device takes whole milliseconds, rounded to the nearest: 12.3456 seconds becomes 12346.
    if (options_.clock) device_.pinWallClock(static_cast<std::int64_t>(std::llround(*options_.clock * 1000.0)));
    for (const auto& [index, name] : project_.layers) world_.layers().define(index, name);
    // The services are plain pointers to members of this object, so they are good only as long as
    // it lives.
    world_.setService<ComponentRegistry>(&registry_);
    world_.setService<TweenManager>(&tweens_);
    world_.setService<KeyValueStore>(store_.get());
    world_.setService<Resources>(&resources_);
    world_.setService<Templates>(&templates_);
    world_.setService<Device>(&device_);
    world_.setService<HttpClient>(&http_);
    developerMode_.enabled = options_.developerTools || project_.developerTools;
    world_.setService<DeveloperMode>(&developerMode_);
    world_.setService<QuitService>(this);
}

Application::~Application() {
    // Objects go first, while the store and systems still exist, so that anything they write to
    // the store during teardown is part of the commit below.
    world_.clearAll();
    store_->commit();
    // Systems go before the facilities they use; the world's objects are gone already.
    systems_.clear();
    // Closing the last GL context would unload the system's driver, whose allocations would then be reported
    // without a module to name them: the window is kept until the process ends.
    if (window_) (void)window_.release();
}

void Application::setWindow(std::unique_ptr<Window> window) {
    window_ = std::move(window);
}

// With orders 10, 20, 20 in place, a new 10 goes in at index 1 and a new 20 at the end. The
// returned reference survives later insertions, since the vector moves only the owning pointers.
EngineSystem& Application::addSystem(std::unique_ptr<EngineSystem> system) {
    // After every system of the same or a lower place: equal places keep the order they were added in.
    auto position = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                                     [](int order, const auto& other) { return order < other->order(); });
    return **systems_.insert(position, std::move(system));
}

void Application::addDriverCommands(DriverCommands& commands) {
    for (auto& s : systems_) s->addDriverCommands(commands);
}

// Each call has its own try block, so one system's exception does not keep the later ones from
// running; the failing system is called again in the next phase. A call must not add systems,
// because inserting into the vector would invalidate this loop.
template <typename F> void Application::forEachSystem(const char* phase, F&& call) {
    for (auto& s : systems_) {
        try {
            call(*s);
        } catch (const std::exception& e) {
            log::error("{} of {} failed: {}", phase, s->systemName(), e.what());
        } catch (...) {
            log::error("{} of {} failed: unknown exception", phase, s->systemName());
        }
    }
}

bool Application::start() {
    // Checked before any scene loads, so no game code runs on the temporary store.
    if (!refusal_.empty()) {
        log::error("the game cannot start: {}", refusal_);
        return false;
    }
    const std::string& scene = options_.scene.empty() ? project_.firstScene : options_.scene;
    if (templates_.loadScene(scene)) return true;
    log::error("the game cannot start: the first scene '{}' did not load", scene);
    return false;
}

// Collects frame time and spends it in fixed steps, carrying the remainder over. With a step of
// 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s for the next frame.
void Application::runPhysicsSteps() {
    const float step = world_.clock().fixedDeltaTime();
    physicsTimeDue_ += world_.clock().deltaTime();
    int steps = 0;
    // A small tolerance so that float frame times that add up to a step do not lose it.
    while (physicsTimeDue_ + 1e-6 >= step && steps < kMaxPhysicsStepsPerFrame) {
        world_.runPhysicsStepHooks();
        forEachSystem("onPhysicsStep", [step](EngineSystem& s) { s.onPhysicsStep(step); });
        physicsTimeDue_ -= step;
        ++steps;
    }
    // At the step limit, a backlog of more than one step is dropped, so that one slow frame does
    // not burden the following ones. With a step of 0.02 s, a frame of 0.25 s runs five steps and
    // discards the other 0.15 s; a remainder of 0.01 s would be kept.
    if (steps == kMaxPhysicsStepsPerFrame && physicsTimeDue_ > step) physicsTimeDue_ = 0.0;
}

// The clock advances first because the later phases read their delta from it. onInput gets the
// delta passed in, while physics, tweens and onAnimate use the clock's own.
void Application::frame(float unscaledDelta) {
    GameClock& clock = world_.clock();
    clock.advance(unscaledDelta);
    resources_.poll();
    world_.runStarts();
    forEachSystem("onInput", [unscaledDelta](EngineSystem& s) { s.onInput(unscaledDelta); });
    http_.poll();
    runPhysicsSteps();
    world_.runFrameHooks();
    routines_.runFrame();
    tweens_.update(clock.deltaTime());
    const float delta = clock.deltaTime();
    forEachSystem("onAnimate", [delta](EngineSystem& s) { s.onAnimate(delta); });
    world_.runLateFrameHooks();
    // Destroys and scene changes wait until the hooks, routines and tweens have run, so a scene is
    // not swapped in the middle of them, and they come before onRender, which then draws the
    // result.
    world_.processDestroys();
    templates_.applyRequestedScene();
    templates_.advanceSceneLoads();
    forEachSystem("onRender", [](EngineSystem& s) { s.onRender(); });
    store_->commit();
}

// Without `seconds` only a quit request ends the loop; with 0 no frame runs. The small tolerance
// keeps rounding in the summed time from adding a frame: 1 second at a frame time of 0.25 takes
// four.
int Application::runHeadless(std::optional<double> seconds) {
    const double end = seconds ? world_.clock().unscaledTime() + *seconds : 0.0;
    while (!quitRequested_) {
        if (seconds && world_.clock().unscaledTime() + 1e-9 >= end) break;
        frame(options_.frameTime);
    }
    store_->commit();
    return exitCode_;
}

// Only records the request: the frame in progress still finishes. If called more than once, the
// last exit code counts.
void Application::requestQuit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

} // namespace platform
