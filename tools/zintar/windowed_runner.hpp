// Runs the application in a window: the renderer, the window's events as input, real frame times.
#pragma once

#include "platform/app/application.hpp"
#include "platform/render/renderer.hpp"

namespace zintar {

// Adds the renderer (a window with GLES when `windowed` and one can be opened, else the null renderer) and
// connects text measuring and sprite sizes of the UI to it. Returns whether a window is open.
bool installRenderer(platform::Application& app, bool windowed);
// The frame loop with real frame times until the window closes, the game quits or `seconds` have passed.
int runWindowed(platform::Application& app, std::optional<double> seconds);

} // namespace zintar
