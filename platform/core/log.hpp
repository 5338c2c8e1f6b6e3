// Log facade: information, warning and error lines to stderr, a rotating file and a ring of recent lines.
#pragma once

#include <spdlog/fmt/fmt.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

struct Options {
    bool toStderr = true;
    // A rotating log file (mode 0600, in folders made 0700), or none.
    std::optional<std::filesystem::path> file;
    // Lines quieter than this are dropped (the recent ring still keeps them).
    Level minimumLevel = Level::Info;
};

// Replaces the sinks. Safe to call more than once; without a call, lines go to stderr.
void configure(const Options& options);
// A line longer than 4 KB is cut there, with its length noted.
void write(Level level, std::string_view text);
// The last `count` lines, oldest first.
std::vector<Line> recent(std::size_t count);
void clearRecent();
std::string_view levelName(Level level);

template <typename... Args> void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace platform::log
