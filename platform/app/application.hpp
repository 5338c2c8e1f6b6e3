// The application: owns the engine's facilities and runs the frame loop in its fixed order.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/app_options.hpp"
#include "platform/app/engine_system.hpp"
#include "platform/device/device.hpp"
#include "platform/net/http_client.hpp"
#include "platform/resources/resources.hpp"
#include "platform/resources/templates.hpp"
#include "platform/routine/routine_scheduler.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/tween/tween_manager.hpp"

namespace platform {

class Application {
public:
    // Without a store, one is opened from the options (SQLite in the data folder, or in memory with --fresh).
    explicit Application(AppOptions options, std::unique_ptr<KeyValueStore> store = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application (the most recently created one).
    static Application* current();

    const AppOptions& options() const { return options_; }
    World& world() { return world_; }
    GameClock& clock() { return world_.clock(); }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    KeyValueStore& store() { return *store_; }
    Resources& resources() { return resources_; }
    Templates& templates() { return templates_; }
    ComponentRegistry& registry() { return ComponentRegistry::global(); }
    Device& device() { return device_; }
    // Its completions run in the input phase of the frame.
    HttpClient& http() { return http_; }

    // Systems run at their phases in the order added.
    EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
    template <typename T> T* system() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // Reads the project settings and loads the first scene; false when the scene cannot be loaded.
    bool start();
    // One frame of `unscaledDelta` seconds, every phase in order.
    void frame(float unscaledDelta);
    // Runs frames of the fixed frame time until quit or until `seconds` of game time have passed.
    int runHeadless(std::optional<double> seconds);

    void requestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Physics steps run per frame at most; the rest of a long frame is dropped rather than caught up.
    static constexpr int kMaxPhysicsStepsPerFrame = 5;

private:
    void loadProjectSettings();
    void runPhysicsSteps();

    AppOptions options_;
    World world_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::unique_ptr<KeyValueStore> store_;
    Resources resources_;
    Templates templates_;
    Device device_;
    HttpClient http_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    double physicsTimeDue_ = 0.0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    Application* previous_ = nullptr;
};

} // namespace platform
