// The one engine assembly: an application with every facility, used by the program, the windowed runner and tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/host/native_host.hpp"

namespace platform {

// What a program adds to the engine.
struct EngineParts {
    // nullptr: opened from the options (SQLite in the data folder, or in memory with --fresh).
    std::unique_ptr<KeyValueStore> store;
    // nullptr: the system's default host (the desktop host, with its overlay over the game).
    std::unique_ptr<NativeHost> host;
    // Registers the program's own components (the game's) beside the engine's.
    std::function<void(ComponentRegistry&)> registerComponents;
    // The program's own systems; each states its place (system_order::kExtra and up for most).
    std::vector<std::unique_ptr<EngineSystem>> extraSystems;
    // Run in order once everything is assembled, before the first scene loads: where a program binds what the engine
    // does not know of (the SDK's entry points) to the application's world.
    std::vector<std::function<void(Application&)>> startupHooks;
};

// Builds the application: registers every folder's components, adds the host bridge, UI, physics, animation, audio
// and the renderer (the GLES one in a window unless `options.headless` or no window can be opened; the null one
// otherwise), installs the renderer's text measure and sprite sizes in the UI, then the program's parts.
// The first scene is not loaded: call start().
std::unique_ptr<Application> assembleApplication(AppOptions options, EngineParts parts = {});

// Registers the components of every engine folder (scene files name them by type).
void registerEngineComponents(ComponentRegistry& registry);

} // namespace platform
