#pragma once
// Driver commands for the host: the call journal, texts sent as if from the host, and the stand-in adverts.

namespace platform {

class Application;
class HostBridge;
class ScriptDriver;

// host calls | host send OBJECT TEXT | host video watch|close | host interstitial close
void addHostCommands(ScriptDriver& driver, HostBridge& bridge);

// Adds a host bridge with this system's default host to the application (once) and returns it; with the desktop
// host it also puts the host's overlay (see desktop_host_overlay.hpp) over the game.
HostBridge& installHostBridge(Application& app);

} // namespace platform
