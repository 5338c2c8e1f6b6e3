// Crash-safety soak: the bot plays on one data folder and is killed (SIGKILL) at seeded random moments; after every
// kill the store must open intact, no balance may have gone down except by a spend the bot journalled, and the saved
// board must restore without error.
//
//   kill_soak --zintar PATH [--kills N] [--seed S] [--min-ms A] [--max-ms B] [--data-dir DIR]
//
// Prints "kills=N lost=L" last; the exit code is 0 only when nothing was lost and every check passed.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/default_store_path.hpp"
#include "platform/storage/sqlite_store.hpp"
#include "screens/game_assembly.hpp"
#include "tools/autoplay/autoplay_bot.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Failures {
    int lost = 0;
    int store = 0;
    int restore = 0;
    int crashes = 0;
};

// Each balance plus what the bot has journalled as spent of it: this never goes down.
using Credited = std::map<std::string, long long>;

bool hasDamagedCopies(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

// Opens the store, compares its balances with the last check, and restores the saved board in a headless game.
void check(const fs::path& dir, std::uint64_t seed, int kill, Credited& last, Failures& failures) {
    auto store = platform::SqliteStore::open(dir / platform::kStoreFileName);
    if (!store || hasDamagedCopies(dir)) {
        ++failures.store;
        std::cerr << "kill " << kill << ": the store did not open intact\n";
        if (!store) return;
    }
    json journal = json::parse(store->getString(zintar::autoplay::kJournalKey, "{}"), nullptr, false);
    if (!journal.is_object()) {
        ++failures.store;
        std::cerr << "kill " << kill << ": the bot's journal is not readable\n";
        journal = json::object();
    }
    Credited now;
    for (const std::string& key : zintar::autoplay::journalledKeys()) {
        const json& spent = journal.contains(key) ? journal[key] : json(0);
        now[key] = store->getInt(key, 0) + (spent.is_number_integer() ? spent.get<long long>() : 0);
        if (last.count(key) && now[key] < last[key]) {
            ++failures.lost;
            std::cerr << "kill " << kill << ": '" << key << "' went down by " << last[key] - now[key]
                      << " without a journalled spend\n";
        }
    }
    last = now;

    const std::string saved = store->getString(zintar::Zintar_DataSaveAndLoad::kStoreKey, "");
    const bool hasBoard = !saved.empty() && saved != "[]";
    platform::AppOptions options;
    options.headless = true;
    options.seed = seed;
    options.scene = "Zintar_Game";
    options.dataDir = dir;
    platform::EngineParts parts = zintar::gameParts();
    parts.store = std::move(store);
    platform::log::clearRecent();
    {
        auto app = platform::assembleApplication(options, std::move(parts));
        if (!app->start()) {
            ++failures.restore;
            std::cerr << "kill " << kill << ": the play scene did not start\n";
            return;
        }
        for (int i = 0; i < 5; ++i) app->frame(options.frameTime);
        bool refused = false;
        for (const platform::log::Line& line : platform::log::recent(200)) {
            if (line.level == platform::log::Level::Error && (line.text.find("JsonToObject") != std::string::npos ||
                                                              line.text.find("CreateByData") != std::string::npos))
                refused = true;
        }
        zintar::Zintar_GameManager* manager = zintar::Zintar_GameManager::Instance;
        if (refused || (hasBoard && (!manager || !manager->shootBlock))) {
            ++failures.restore;
            std::cerr << "kill " << kill << ": the saved board did not restore: " << saved << "\n";
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Kills the self-playing game at random moments and checks that nothing stored is lost."};
    std::string zintarPath;
    cli.add_option("--zintar", zintarPath, "The zintar program")->required();
    int kills = 20;
    cli.add_option("--kills", kills, "How many times to kill it")->check(CLI::PositiveNumber);
    std::uint64_t seed = 1;
    cli.add_option("--seed", seed, "Seed of the kill moments and of the bot");
    int minMs = 30;
    int maxMs = 700;
    cli.add_option("--min-ms", minMs, "Shortest run before a kill, wall milliseconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--max-ms", maxMs, "Longest run before a kill, wall milliseconds")->check(CLI::PositiveNumber);
    std::string dataDir;
    cli.add_option("--data-dir", dataDir, "The data folder (default: a new temporary one, removed at the end)");
    CLI11_PARSE(cli, argc, argv);
    if (maxMs < minMs) maxMs = minMs;

    platform::log::configure({.toStderr = false, .file = std::nullopt, .minimumLevel = platform::log::Level::Error});
    const bool ownDir = dataDir.empty();
    fs::path dir = dataDir;
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "kill_soak_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("kill_soak: mkdtemp");
            return 2;
        }
        dir = pattern;
    }
    fs::create_directories(dir);

    // Props and coins to spend, so that the journal of spends is put to the test, not only rising balances.
    if (auto store = platform::SqliteStore::open(dir / platform::kStoreFileName)) {
        if (!store->hasKey("Key_Gold")) {
            store->setInt("Key_Gold", 5000);
            for (const char* key : {"BallNum", "MagnetNum", "LaBaNum", "BombNum"}) store->setInt(key, 100);
            store->commit();
        }
    }

    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> delay(minMs, maxMs);
    Failures failures;
    Credited last;
    int done = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        const std::string runSeed = std::to_string(seed + static_cast<std::uint64_t>(kill));
        const pid_t child = fork();
        if (child < 0) {
            std::perror("kill_soak: fork");
            return 2;
        }
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string data = dir.string();
            execl(zintarPath.c_str(), zintarPath.c_str(), "--headless", "--autoplay", "--seconds", "1000000", "--seed",
                  runSeed.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            // It ended by itself before the kill: a crash or a refusal.
            ++failures.crashes;
            std::cerr << "kill " << kill << ": the game ended by itself (status " << status << ")\n";
        } else {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ++done;
        check(dir, seed, kill, last, failures);
    }

    const int lost = failures.lost + failures.store + failures.restore;
    std::cout << "store_errors=" << failures.store << " restore_errors=" << failures.restore
              << " crashes=" << failures.crashes << '\n';
    std::cout << "kills=" << done << " lost=" << lost << std::endl;
    if (ownDir) {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    return lost == 0 && failures.crashes == 0 ? 0 : 1;
}
