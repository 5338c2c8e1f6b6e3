// The project's own settings ("Settings/project"): named layers, the first scene, the host's receiver object.
#pragma once

#include <map>
#include <string>

namespace platform {

class Resources;

struct ProjectSettings {
    // Layer names beyond the built-in ones, by index.
    std::map<int, std::string> layers;
    // The scene the program starts in when none is asked for.
    std::string firstScene;
    // The object whose ReceiverResult gets the native host's texts.
    std::string hostReceiver;
    // The window's title.
    std::string title;
    // Smoothed edges ("antialiasing": multisampling, or a filtering pass where the window has none); false draws
    // them stepped and saves the cost.
    bool antialiasing = true;
    // Developer tools (cheat and test shortcuts) on; off by default.
    bool developerTools = false;

    // Reads the file; a missing file gives the defaults, a malformed entry is skipped with an error line.
    static ProjectSettings load(Resources& resources);
};

} // namespace platform
