/*
 * Runs the frame loop of an application that has a window and commits its store when the loop
 * ends.
 */
#include "platform/app/windowed_runner.hpp"

#include "platform/app/application.hpp"
#include "platform/app/frame_pacer.hpp"

// Under LeakSanitizer: the system's GL driver and D-Bus keep allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2\n";
}

namespace platform {

int runWindowed(Application& app, std::optional<double> seconds, FrameClock* clock) {
    if (!app.window()) return app.runHeadless(seconds);
    SteadyFrameClock steady;
    FramePacer pacer(clock ? *clock : steady, app.options().fps);
    // The first call returns 0 and sets the pacer's starting time, so the loop's first delta is a
    // measured one.
    pacer.nextFrame();
    const double end = app.clock().unscaledTime() + seconds.value_or(0.0);
    while (!app.quitRequested()) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise add a
        // frame.
        if (seconds && app.clock().unscaledTime() + 1e-9 >= end) break;
        app.frame(pacer.nextFrame());
    }
    app.store().commit();
    return app.exitCode();
}

} // namespace platform
