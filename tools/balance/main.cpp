// The balance report: the bot plays K seeds on fresh stores and the levels reached and the coins earned per level
// are printed as a table of median and quartiles, for the game's designer.
//
//   balance [--seeds K] [--first-seed N] [--seconds S]
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "tools/autoplay/autoplay_run.hpp"

namespace {

// Quartiles by linear interpolation between the nearest ranks.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

void row(const std::string& name, const std::vector<double>& values) {
    fmt::print("{:<28} {:>8.1f} {:>8.1f} {:>8.1f} {:>6}\n", name, quantile(values, 0.25), quantile(values, 0.5),
               quantile(values, 0.75), values.size());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Runs the self-playing bot over many seeds and prints levels reached and coins per level."};
    int seeds = 10;
    cli.add_option("--seeds", seeds, "How many seeds (runs)")->check(CLI::Range(1, 10000));
    std::uint64_t firstSeed = 1;
    cli.add_option("--first-seed", firstSeed, "The first seed; the others follow it");
    double seconds = 300;
    cli.add_option("--seconds", seconds, "Game time of each run")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);
    platform::log::configure({.toStderr = false, .file = std::nullopt, .minimumLevel = platform::log::Level::Error});

    std::vector<double> cleared, best, coins, coinsPerLevel, gameOvers;
    std::vector<std::vector<double>> byLevel;
    for (int i = 0; i < seeds; ++i) {
        zintar::autoplay::RunRequest request;
        request.app.headless = true;
        request.app.fresh = true;
        request.app.seed = firstSeed + static_cast<std::uint64_t>(i);
        request.app.seconds = seconds;
        const zintar::autoplay::RunResult result = zintar::autoplay::run(request);
        if (result.frames == 0) {
            std::fprintf(stderr, "balance: the game did not start\n");
            return 1;
        }
        const auto& t = result.tally;
        cleared.push_back(static_cast<double>(t.levelsCleared));
        best.push_back(static_cast<double>(t.bestLevelsInOneGame));
        coins.push_back(static_cast<double>(t.coinsEarned));
        gameOvers.push_back(static_cast<double>(t.gameOvers));
        coinsPerLevel.push_back(static_cast<double>(t.coinsEarned) /
                                static_cast<double>(std::max<std::int64_t>(1, t.levelsCleared)));
        if (byLevel.size() < t.coinsPerLevel.size()) byLevel.resize(t.coinsPerLevel.size());
        for (std::size_t level = 0; level < t.coinsPerLevel.size(); ++level)
            byLevel[level].push_back(static_cast<double>(t.coinsPerLevel[level]));
        std::fprintf(stderr, "seed %llu: %lld levels, %lld coins, %lld game overs\n",
                     static_cast<unsigned long long>(*request.app.seed), static_cast<long long>(t.levelsCleared),
                     static_cast<long long>(t.coinsEarned), static_cast<long long>(t.gameOvers));
    }

    fmt::print("{} seeds from {}, {:.0f} s of game time each\n", seeds, firstSeed, seconds);
    fmt::print("{:<28} {:>8} {:>8} {:>8} {:>6}\n", "", "q1", "median", "q3", "runs");
    row("levels cleared", cleared);
    row("levels in the best game", best);
    row("game overs", gameOvers);
    row("coins earned", coins);
    row("coins per level cleared", coinsPerLevel);
    // Coins earned while playing the n-th level of a game (the first level of every game counts as level 1), over
    // the runs that played it.
    for (std::size_t level = 0; level < byLevel.size(); ++level)
        row(fmt::format("coins in level {}", level + 1), byLevel[level]);
    return 0;
}
