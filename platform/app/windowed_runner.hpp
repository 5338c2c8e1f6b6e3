// Runs an assembled application in its window at the display's pace.
#pragma once

#include <optional>

namespace platform {

class Application;

// Frames of the real elapsed time until the window closes, quit is asked, or `seconds` have passed; the exit code.
// Runs headless when the application has no window.
int runWindowed(Application& app, std::optional<double> seconds);

} // namespace platform
