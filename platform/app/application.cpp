#include "platform/app/application.hpp"

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/layers.hpp"
#include "platform/storage/default_store_path.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/storage/sqlite_store.hpp"

namespace platform {
namespace {

Application* currentApplication = nullptr;

std::vector<std::filesystem::path> assetRootsFor(const AppOptions& options) {
    if (!options.assetRoots.empty()) return options.assetRoots;
    return {ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR};
}

std::unique_ptr<KeyValueStore> openStore(const AppOptions& options) {
    if (options.fresh) {
        log::info("fresh start: the store is kept in memory and nothing is saved");
        return std::make_unique<MemoryStore>();
    }
    std::filesystem::path dir = options.dataDir.value_or(defaultDataDir());
    if (auto store = SqliteStore::open(dir / kStoreFileName)) return store;
    log::error("the store in '{}' cannot be opened: playing on with a store in memory, progress is not saved",
               dir.string());
    return std::make_unique<MemoryStore>();
}

} // namespace

Application::Application(AppOptions options, std::unique_ptr<KeyValueStore> store)
    : options_(std::move(options)), routines_(world_), store_(store ? std::move(store) : openStore(options_)),
      resources_(assetRootsFor(options_)), templates_(world_, resources_, ComponentRegistry::global()),
      previous_(currentApplication) {
    currentApplication = this;
    if (options_.seed) engineRandom().seed(*options_.seed);
    if (!options_.language.empty()) device_.setLanguageOverride(options_.language);
}

Application::~Application() {
    world_.clearAll();
    store_->commit();
    if (currentApplication == this) currentApplication = previous_;
}

Application* Application::current() {
    return currentApplication;
}

EngineSystem& Application::addSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    return *systems_.back();
}

void Application::loadProjectSettings() {
    // Optional: named layers beyond the built-in ones.
    if (!resources_.locate("Settings/project", {".json"})) return;
    const nlohmann::json* settings = resources_.loadJson("Settings/project");
    if (!settings || !settings->is_object()) {
        log::error("'Settings/project' unreadable: built-in layers only");
        return;
    }
    auto layers = settings->find("layers");
    if (layers == settings->end()) return;
    if (!layers->is_object()) {
        log::error("'Settings/project' field 'layers' must map indices to names");
        return;
    }
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        int index = -1;
        try {
            index = std::stoi(it.key());
        } catch (const std::exception&) {
        }
        if (!it->is_string() || index < 0) {
            log::error("'Settings/project' layer '{}' skipped: expected \"index\": \"name\"", it.key());
            continue;
        }
        Layers::define(index, it->get<std::string>());
    }
}

bool Application::start() {
    loadProjectSettings();
    return templates_.loadScene(options_.scene);
}

void Application::runPhysicsSteps() {
    const float step = world_.clock().fixedDeltaTime();
    physicsTimeDue_ += world_.clock().deltaTime();
    int steps = 0;
    // A small tolerance so that float frame times that add up to a step do not lose it.
    while (physicsTimeDue_ + 1e-6 >= step && steps < kMaxPhysicsStepsPerFrame) {
        world_.runPhysicsStepHooks();
        for (auto& s : systems_) s->onPhysicsStep(step);
        physicsTimeDue_ -= step;
        ++steps;
    }
    if (steps == kMaxPhysicsStepsPerFrame && physicsTimeDue_ > step) physicsTimeDue_ = 0.0;
}

void Application::frame(float unscaledDelta) {
    GameClock& clock = world_.clock();
    clock.advance(unscaledDelta);
    resources_.poll();
    world_.runStarts();
    for (auto& s : systems_) s->onInput(unscaledDelta);
    http_.poll();
    runPhysicsSteps();
    world_.runFrameHooks();
    routines_.runFrame();
    tweens_.update(clock.deltaTime());
    for (auto& s : systems_) s->onAnimate(clock.deltaTime());
    world_.runLateFrameHooks();
    world_.processDestroys();
    templates_.applyRequestedScene();
    templates_.advanceSceneLoads();
    for (auto& s : systems_) s->onRender();
    store_->commit();
}

int Application::runHeadless(std::optional<double> seconds) {
    const double end = seconds ? world_.clock().unscaledTime() + *seconds : 0.0;
    while (!quitRequested_) {
        if (seconds && world_.clock().unscaledTime() + 1e-9 >= end) break;
        frame(options_.frameTime);
    }
    store_->commit();
    return exitCode_;
}

void Application::requestQuit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

} // namespace platform
