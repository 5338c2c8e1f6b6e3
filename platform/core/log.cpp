/*
 * Sends log lines to stderr and an optional rotating file, and keeps the newest ones in memory.
 * One State, built on first use, holds the logger, the ring and the minimum level; configure swaps
 * the sinks and write feeds both ring and logger. Neither the single-threaded sinks nor the ring
 * take a lock, so calls must come from one thread at a time.
 */
#include "platform/core/log.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>

#include "platform/core/json_input.hpp"
#include "platform/core/private_files.hpp"

namespace platform::log {
namespace {

constexpr std::size_t kRecentCapacity = 512;
constexpr std::size_t kFileSize = std::size_t{2} * 1024 * 1024;
// Counts the rotated files beside the current one, so the log takes up to about 4 x 2 MB = 8 MB.
constexpr std::size_t kFileCount = 3;
constexpr std::size_t kMaxLineBytes = 4096;

struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::deque<Line> recentLines;
    Level minimumLevel = Level::Info;

    State() { configureSinks(Options{}); }

    void configureSinks(const Options& options) {
        std::vector<spdlog::sink_ptr> sinks;
        if (options.toStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_st>());
        if (options.file) {
            try {
                // The data folder also holds the player's store: private to its owner when we make it, and so is
                // the log, which names the player's files.
                std::string error;
                // Thrown so that a folder failure ends in the same handler as a failed open.
                if (!createPrivateFolders(options.file->parent_path(), &error)) throw std::runtime_error(error);
                spdlog::file_event_handlers privateFile;
                // Runs after each open, so the new file made by a rotation gets mode 0600 too.
                privateFile.after_open = [](const spdlog::filename_t&, std::FILE* file) {
                    if (file) ::fchmod(::fileno(file), 0600);
                };
                sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_st>(
                    options.file->string(), kFileSize, kFileCount, /*rotate_on_open=*/false, privateFile));
            } catch (const std::exception& e) {
                // Logging must never stop the program: go on without the file.
                fprintf(stderr, "[warning] log file %s not opened: %s\n", options.file->c_str(), e.what());
            }
        }
        logger = std::make_shared<spdlog::logger>("zintar", sinks.begin(), sinks.end());
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // Lets everything through here; write does the filtering against minimumLevel.
        logger->set_level(spdlog::level::trace);
        // Information lines may wait in a buffer until a warning or an error flushes them.
        logger->flush_on(spdlog::level::warn);
        minimumLevel = options.minimumLevel;
    }
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpdlog(Level level) {
    switch (level) {
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void configure(const Options& options) {
    state().configureSinks(options);
}

void write(Level level, std::string_view text) {
    State& s = state();
    // One line never takes more than a few kilobytes, whatever it quotes.
    std::string line = text.size() > kMaxLineBytes ? clipText(text, kMaxLineBytes) : std::string(text);
    s.recentLines.push_back({level, line});
    if (s.recentLines.size() > kRecentCapacity) s.recentLines.pop_front();
    // The test relies on the order of Level's values. The text goes in as an argument, so braces
    // in it are not read as format fields.
    if (level >= s.minimumLevel) s.logger->log(toSpdlog(level), "{}", line);
}

std::vector<Line> recent(std::size_t count) {
    const auto& lines = state().recentLines;
    // With 512 lines and a count of 10 this starts at 502; a count beyond the size starts at 0 and
    // returns them all.
    std::size_t first = lines.size() > count ? lines.size() - count : 0;
    return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

void clearRecent() {
    state().recentLines.clear();
}

std::string_view levelName(Level level) {
    switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    return "info";
}

} // namespace platform::log
