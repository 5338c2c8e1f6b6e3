// What the program was asked to do on its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AppOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    // Start with an empty store kept in memory: nothing on disk is read or changed.
    bool fresh = false;
    // "zh", "en" or empty for the system's language.
    std::string language;
    // The scene to start in; empty: the project settings' first scene.
    std::string scene;
    std::optional<double> seconds;
    // A driver script ("-" for standard input).
    std::optional<std::string> script;
    // Pins the device's wall clock at this Unix time (seconds, may have a fraction).
    std::optional<double> clock;
    // Developer tools (cheat and test shortcuts); the project setting "developerTools" also opens them.
    bool developerTools = false;
    float frameTime = 1.0f / 60.0f;
    // Windowed: frames a second at most (0: no cap); headless runs are never paced.
    int fps = 60;
    // Windowed: the window's size in pixels; 0 keeps the portrait default.
    int windowWidth = 0;
    int windowHeight = 0;
    // The desktop host's settings file instead of the shipped "host/desktop-host" resource.
    std::optional<std::filesystem::path> hostConfig;
    // Asset folders, searched in order; empty means the built-in ones.
    std::vector<std::filesystem::path> assetRoots;
};

} // namespace platform
