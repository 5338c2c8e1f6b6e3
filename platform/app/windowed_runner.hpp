// Runs an assembled application in its window, at most the options' frames a second.
#pragma once

#include <optional>

namespace platform {

class Application;
class FrameClock;

// Frames of the real elapsed time until the window closes, quit is asked, or `seconds` have passed; the exit code.
// Frames are paced to `AppOptions::fps` on `clock` (the system's steady clock when none is given), so that a display
// without vsync does not spin every core. Runs headless (unpaced, fixed frame time) when the application has no
// window.
int runWindowed(Application& app, std::optional<double> seconds, FrameClock* clock = nullptr);

} // namespace platform
