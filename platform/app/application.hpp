// The application: owns the engine's facilities, offers them to components through its world, runs the frame loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/app_options.hpp"
#include "platform/app/project_settings.hpp"
#include "platform/device/device.hpp"
#include "platform/net/http_client.hpp"
#include "platform/resources/resources.hpp"
#include "platform/resources/templates.hpp"
#include "platform/routine/routine_scheduler.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/developer_mode.hpp"
#include "platform/scene/driver_command.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/quit_service.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/tween/tween_manager.hpp"

namespace platform {

class Window;

// Programs and whole-engine tests make one with `assembleApplication` (engine_assembly.hpp), which adds every
// system; a bare Application has only the facilities it owns.
class Application final : public DriverContext, public QuitService {
public:
    // Without a store, one is opened from the options (SQLite in the data folder, or in memory with --fresh).
    explicit Application(AppOptions options, std::unique_ptr<KeyValueStore> store = nullptr);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const AppOptions& options() const { return options_; }
    const ProjectSettings& project() const { return project_; }
    // Developer tools: --dev or the project setting.
    bool developerMode() const { return developerMode_.enabled; }
    World& world() override { return world_; }
    GameClock& clock() { return world_.clock(); }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    KeyValueStore& store() { return *store_; }
    Resources& resources() { return resources_; }
    Templates& templates() { return templates_; }
    ComponentRegistry& registry() { return registry_; }
    Device& device() { return device_; }
    // Its completions run in the input phase of the frame.
    HttpClient& http() { return http_; }
    // The window when the application draws into one.
    Window* window() const { return window_.get(); }
    void setWindow(std::unique_ptr<Window> window);

    // Systems run at their stated places (EngineSystem::order) in every phase.
    EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
    template <typename T> T* system() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    // Asks every system for its driver commands.
    void addDriverCommands(DriverCommands& commands);

    // Loads the first scene (the options', else the project's); false after an error line when it cannot be
    // loaded, or when the program must not run (another instance uses the data folder).
    bool start();
    // One frame of `unscaledDelta` seconds, every phase in order.
    void frame(float unscaledDelta);
    // Runs frames of the fixed frame time until quit or until `seconds` of game time have passed.
    int runHeadless(std::optional<double> seconds);

    void requestQuit(int exitCode = 0) override;
    bool quitRequested() const override { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // DriverContext: one frame of the fixed frame time.
    void runFrame() override { frame(options_.frameTime); }
    float frameTime() const override { return options_.frameTime; }

    // Physics steps run per frame at most; the rest of a long frame is dropped rather than caught up.
    static constexpr int kMaxPhysicsStepsPerFrame = 5;

private:
    void runPhysicsSteps();
    // Runs one phase of every system, logging and skipping a system that throws.
    template <typename F> void forEachSystem(const char* phase, F&& call);

    AppOptions options_;
    // Before the world: the window outlives the renderer that draws into it.
    std::unique_ptr<Window> window_;
    World world_;
    ComponentRegistry registry_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    // Why start() must refuse (set while the store opens, so declared before it).
    std::string refusal_;
    std::unique_ptr<KeyValueStore> store_;
    Resources resources_;
    Templates templates_;
    Device device_;
    HttpClient http_;
    ProjectSettings project_;
    DeveloperMode developerMode_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    double physicsTimeDue_ = 0.0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

} // namespace platform
