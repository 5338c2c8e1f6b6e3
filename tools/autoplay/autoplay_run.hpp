// One run of the game by the bot, or a replay of a record, headless, with its report.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/app/app_options.hpp"
#include "tools/autoplay/autoplay_bot.hpp"
#include "tools/autoplay/input_log.hpp"

namespace platform {
class Application;
}

namespace zintar::autoplay {

// The wall clock of a bot run without --clock: a fixed moment, so that two runs see the same dates.
inline constexpr std::int64_t kDefaultClockMs = 1767225600000; // 2026-01-01 00:00 UTC

struct RunRequest {
    // Seed, data folder or fresh store, language, scene, headless; `seconds` is the game time to play (60 when
    // unset). A replay takes its seed, store, clock, language and scene from the record instead.
    platform::AppOptions app;
    std::optional<std::filesystem::path> deployment;
    // Play with the bot; without it (and without a replay) the run only records what the window or a script feeds.
    bool autoplay = true;
    std::optional<std::filesystem::path> record;
    std::optional<Record> replay;
    // Called with the assembled application before it starts (a program's own systems).
    std::function<void(platform::Application&)> prepare;
};

struct RunResult {
    // 0 when the run went as asked; 1 when the game could not start, 3 when a replay ended elsewhere than its record.
    int exitCode = 0;
    PlayTally tally;
    double simSeconds = 0;
    double wallSeconds = 0;
    std::int64_t frames = 0;
    double frameUsP50 = 0;
    double frameUsP99 = 0;
    double peakRssMb = 0;
    // Wall seconds from the start to the first frame in which the shoot control could fire.
    std::optional<double> firstPlayableSeconds;
    // Whether the game has a revive on its game-over screen (the report then counts revives).
    bool hasRevive = false;
    nlohmann::json end;
    // A replay: whether it ended where its record did.
    std::optional<bool> replayMatched;
};

// Assembles the game with the bot (or the replayer) and the recorder as asked, runs it and reports.
RunResult run(const RunRequest& request);

// The report: {"sim_seconds", "wall_seconds", "frames", "shots", "merges", "levels_cleared", "game_overs",
// "coins_earned", "frame_us_p50", "frame_us_p99", "peak_rss_mb"}, and "revives" when the game offers one.
nlohmann::json report(const RunResult& result);

// The process's peak resident memory in megabytes.
double peakRssMb();

} // namespace zintar::autoplay
