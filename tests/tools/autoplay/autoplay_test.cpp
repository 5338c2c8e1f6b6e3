#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "platform/storage/default_store_path.hpp"
#include "platform/storage/sqlite_store.hpp"
#include "support/temp_dir.hpp"
#include "tools/autoplay/autoplay_run.hpp"

namespace {

using namespace zintar::autoplay;

RunRequest freshRun(std::uint64_t seed, double seconds) {
    RunRequest request;
    request.app.headless = true;
    request.app.fresh = true;
    request.app.seed = seed;
    request.app.seconds = seconds;
    return request;
}

// A headless run on a store in `dir` that starts with the given whole numbers.
RunRequest storedRun(const testing_support::TempDir& dir, const std::map<std::string, int>& stored, std::uint64_t seed,
                     double seconds) {
    {
        auto store = platform::SqliteStore::open(dir.path() / platform::kStoreFileName);
        EXPECT_TRUE(store);
        if (store) {
            for (const auto& [key, value] : stored) store->setInt(key, value);
            store->commit();
        }
    }
    RunRequest request;
    request.app.headless = true;
    request.app.seed = seed;
    request.app.seconds = seconds;
    request.app.dataDir = dir.path();
    return request;
}

TEST(Autoplay, PlaysThroughThePointerAndClearsALevel) {
    const RunResult result = run(freshRun(1, 60));
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.frames, 3600);
    EXPECT_GE(result.tally.shots, 3);
    EXPECT_GE(result.tally.merges, 3);
    EXPECT_GE(result.tally.levelsCleared, 1);
    EXPECT_EQ(result.tally.lost, 0);
    // The level clear was claimed through its screens: at least the first clear's 10 coins, all of them counted.
    ASSERT_EQ(result.tally.rewardCoins.count("levelClear"), 1u);
    EXPECT_GE(result.tally.rewardCoins.at("levelClear"), 10);
    std::int64_t fromScreens = 0;
    for (const auto& [source, coins] : result.tally.rewardCoins) fromScreens += coins;
    EXPECT_LE(fromScreens, result.tally.coinsEarned);
    const nlohmann::json r = report(result);
    EXPECT_TRUE(r.contains("reward_coins"));
    for (const char* field : {"sim_seconds", "wall_seconds", "frames", "shots", "merges", "levels_cleared",
                              "game_overs", "coins_earned", "frame_us_p50", "frame_us_p99", "peak_rss_mb"})
        EXPECT_TRUE(r.contains(field)) << field;
}

TEST(Autoplay, TheSameSeedOnAFreshStorePlaysTheSameGame) {
    const RunResult a = run(freshRun(4, 30));
    const RunResult b = run(freshRun(4, 30));
    EXPECT_EQ(a.tally.shots, b.tally.shots);
    EXPECT_EQ(a.tally.merges, b.tally.merges);
    EXPECT_EQ(a.tally.levelsCleared, b.tally.levelsCleared);
    EXPECT_EQ(a.tally.coinsEarned, b.tally.coinsEarned);
    EXPECT_EQ(a.end, b.end);
}

// A run on a stored game with props to spend: what the bot took from each count is in its journal, and the replay of
// its record, from the same starting store, ends with the same board and balances.
TEST(Autoplay, SpendsAreJournalledAndTheRecordReplaysToTheSameState) {
    testing_support::TempDir dir;
    RunRequest request = storedRun(dir, {{"BallNum", 20}, {"MagnetNum", 20}, {"LaBaNum", 20}, {"BombNum", 20}}, 2, 120);
    request.record = dir.path() / "record.jsonl";
    const RunResult played = run(request);
    ASSERT_EQ(played.exitCode, 0);
    EXPECT_GT(played.tally.propsUsed, 0);
    EXPECT_EQ(played.tally.lost, 0);

    auto store = platform::SqliteStore::open(dir.path() / platform::kStoreFileName);
    ASSERT_TRUE(store);
    const auto journal = nlohmann::json::parse(store->getString(kJournalKey, "{}"));
    for (const char* key : {"BallNum", "MagnetNum", "LaBaNum", "BombNum"})
        EXPECT_EQ(store->getInt(key, 0) + journal.value(key, 0), 20) << key;
    store.reset();

    const std::optional<Record> record = readRecord(*request.record);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->header.store.is_object());
    EXPECT_EQ(record->frames, played.frames);
    RunRequest replay;
    replay.replay = record;
    const RunResult replayed = run(replay);
    ASSERT_TRUE(replayed.replayMatched);
    EXPECT_TRUE(*replayed.replayMatched);
    EXPECT_EQ(replayed.end, played.end);
    EXPECT_EQ(replayed.exitCode, 0);
}

// With coins and no props the bot buys from the buy panel: a purchase pays when its button is released, and what it
// took is in the journal, not counted as lost.
TEST(Autoplay, CoinPurchasesAreJournalled) {
    testing_support::TempDir dir;
    const RunRequest request = storedRun(dir, {{"Key_Gold", 5000}}, 2, 90);
    const RunResult played = run(request);
    ASSERT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.tally.lost, 0);
    auto store = platform::SqliteStore::open(dir.path() / platform::kStoreFileName);
    ASSERT_TRUE(store);
    const auto journal = nlohmann::json::parse(store->getString(kJournalKey, "{}"));
    EXPECT_GT(journal.value("Key_Gold", 0), 0) << "the bot bought something with coins";
}

TEST(Autoplay, AFileThatIsNotARecordIsRefused) {
    testing_support::TempDir dir;
    EXPECT_FALSE(readRecord(dir.write("a.jsonl", "{\"seed\": 1}\n")));
    EXPECT_FALSE(readRecord(dir.write("b.jsonl", "not json\n")));
    EXPECT_FALSE(readRecord(dir.path() / "missing.jsonl"));
}

} // namespace
