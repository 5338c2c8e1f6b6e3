#include "platform/app/windowed_runner.hpp"

#include "platform/app/application.hpp"
#include "platform/render/window.hpp"

// Under LeakSanitizer: the system's GL driver and D-Bus keep allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace platform {

int runWindowed(Application& app, std::optional<double> seconds) {
    if (!app.window()) return app.runHeadless(seconds);
    FrameTimer timer;
    timer.tick();
    const double end = app.clock().unscaledTime() + seconds.value_or(0.0);
    while (!app.quitRequested()) {
        if (seconds && app.clock().unscaledTime() >= end) break;
        app.frame(timer.tick());
    }
    app.store().commit();
    return app.exitCode();
}

} // namespace platform
