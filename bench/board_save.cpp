// Cost of saving the board (the stored text built and written, then the store's commit on SQLite) and of restoring
// it at start-up (read, parsed, checked and rebuilt), with 60 blocks, the shoot block, 3 coins and a chest on the
// shipped play scene, headless. Prints the median microseconds of each and the stored text's length.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/resources/templates.hpp"
#include "platform/storage/sqlite_store.hpp"
#include "screens/game_assembly.hpp"

namespace {

using namespace platform;
using namespace zintar;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kBlocks = 60;
constexpr int kSaves = 2000;
constexpr int kRestores = 200;

// Takes its own copy, so sorting leaves the caller's samples alone. For an even count it returns
// the upper of the two middle values: 2000 samples give index 1000. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double micros(Clock::time_point from) {
    return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

} // namespace

int main() {
    log::Options quiet;
    quiet.minimumLevel = log::Level::Warning;
    log::configure(quiet);
    // mkdtemp writes the generated name over the XXXXXX, so it needs this writable string, which
    // then names the folder.
    std::string pattern = (fs::temp_directory_path() / "zintar-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    auto store = SqliteStore::open(folder / "store.db");
    if (!store) return 1;
    // The raw pointer is taken before the store moves into the engine parts. Moving a unique_ptr
    // leaves the object where it is, so kv still reaches the same store for the timed commits, but
    // not once the application is gone.
    KeyValueStore* kv = store.get();

    AppOptions options;
    options.headless = true;
    options.seed = 7;
    options.scene = "Zintar_Game";
    EngineParts parts = gameParts();
    parts.store = std::move(store);
    parts.host = std::make_unique<ScriptedHost>();
    auto app = assembleApplication(options, std::move(parts));
    if (!app->start()) {
        std::fprintf(stderr, "the play scene does not start\n");
        return 1;
    }
    app->frame(kStep);
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    Zintar_DataSaveAndLoad* saver = manager ? manager->DataSaveAndLoad() : nullptr;
    if (!saver) {
        std::fprintf(stderr, "no game manager with its saver\n");
        return 1;
    }
    Templates& templates = app->world().require<Templates>();

    // 60 blocks of the lower rungs on a grid inside the rim (kept from merging), 3 coins and a chest between them,
    // and a ready shoot block; the target lies above every number on the board.
    manager->SetTargetIndexByNewGame(20);
    // 169 candidate spots one unit apart, sorted by distance from the centre so that the first 60
    // form a rough disc. The 60th lies sqrt(18), about 4.24, from the centre, well inside the
    // grid's edge at 6, so the grid does not cut the disc off.
    std::vector<Vec3> spots;
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j)
            spots.push_back({static_cast<float>(i) * 1.0f, 0.6f, static_cast<float>(j) * 1.0f});
    std::sort(spots.begin(), spots.end(),
              [](const Vec3& a, const Vec3& b) { return std::hypot(a.x, a.z) < std::hypot(b.x, b.z); });
    for (int i = 0; i < kBlocks; ++i) {
        SceneObject* made = templates.instantiate(manager->centerBlockPre, spots[static_cast<std::size_t>(i)],
                                                  Quat::identity(), manager->CenterBlockParent());
        auto* block = made->getComponent<Zintar_CenterBlockController>();
        // The remainder picks ladder entries 11 to 14 and passes 0 to 3 as the second argument:
        // block 5 gets entry 12 and 1. The entry is dereferenced unchecked, so all four must exist
        // on the ladder.
        block->Init(*manager->ladderEntry(11 + i % 4, "bench"), i % 4);
        block->PosCheek();
        block->SetCanMerge(false);
        manager->centerBlockList.emplace_back(block);
    }
    // The coins go to x = -3, 0 and 3 on z = 6, and the chest to z = -5.5, all beyond the 4.24
    // reach of the block disc, so they do not start inside a block.
    for (int i = 0; i < 3; ++i) {
        SceneObject* coin = templates.instantiate(manager->coinPre, {-3.0f + 3.0f * static_cast<float>(i), 0.6f, 6.0f},
                                                  Quat::identity(), manager->CenterBlockParent());
        coin->setName("Coin" + std::to_string(i + 1));
    }
    templates.instantiate(manager->baoXiangPre, {0, 0.5f, -5.5f}, Quat::identity(), manager->CenterBlockParent())
        ->setName("BaoXiang");
    // The shoot block is made by a routine that advances with the frames, so 100 frames of 0.02 s
    // give it 2 s of game time. Nothing is measured unless it is ready by then.
    manager->object().startRoutine(manager->CreateShootBlock());
    for (int i = 0; i < 100; ++i) app->frame(kStep);
    if (!manager->ShootBlockCtr() || !manager->ShootBlockCtr()->IsReady()) {
        std::fprintf(stderr, "no ready shoot block\n");
        return 1;
    }

    std::vector<double> saves, savesOnly;
    // The commit runs after the sample is taken but still in every round, so that each timed save
    // starts with the previous one already committed, just as in the next loop.
    for (int i = 0; i < kSaves; ++i) {
        const auto alone = Clock::now();
        saver->ObjectToJson();
        savesOnly.push_back(micros(alone));
        kv->commit();
    }
    // The same work again with the commit inside the timed span. The two medians come from
    // separate runs, so their difference is only an estimate of the commit's cost.
    for (int i = 0; i < kSaves; ++i) {
        const auto from = Clock::now();
        saver->ObjectToJson();
        kv->commit();
        saves.push_back(micros(from));
    }
    // A copy of the full board's text, which the restore loop puts back before each round.
    const std::string text = kv->getString(Zintar_DataSaveAndLoad::kStoreKey);

    std::vector<double> restores, parses;
    // This part only reads the stored text and checks it against the manager, without rebuilding,
    // so it can be repeated with no reset between rounds. A truthy result from ValidateGameData
    // ends the benchmark with status 1.
    for (int i = 0; i < kRestores; ++i) {
        const auto from = Clock::now();
        auto data = readGameData(nlohmann::json::parse(kv->getString(Zintar_DataSaveAndLoad::kStoreKey)));
        if (!data || Zintar_DataSaveAndLoad::ValidateGameData(*data, *manager)) return 1;
        parses.push_back(micros(from));
    }
    std::size_t restoredBlocks = 0;
    // Each round clears the board, runs a frame and puts the text back before the clock starts, so
    // that only JsonToObject is timed. The text is written last so that the restore reads the full
    // board whatever the clearing or the frame may have stored.
    for (int i = 0; i < kRestores; ++i) {
        manager->ClearByGameOVer();
        app->frame(kStep);
        kv->setString(Zintar_DataSaveAndLoad::kStoreKey, text);
        const auto from = Clock::now();
        saver->JsonToObject();
        restores.push_back(micros(from));
        restoredBlocks = manager->CenterBlockList().size();
    }

    std::printf("board save (%d blocks, 3 coins, 1 chest; %zu bytes) + commit: median %.1f us\n", kBlocks, text.size(),
                median(saves));
    std::printf("  of which the save without the commit: median %.1f us\n", median(savesOnly));
    std::printf("board restore (%zu blocks rebuilt): median %.1f us\n", restoredBlocks, median(restores));
    std::printf("  of which reading, parsing and checking: median %.1f us\n", median(parses));
    // The application goes first because it holds the store whose database file lies in this
    // folder. From here on kv and manager must not be used. The error_code overload keeps a failed
    // removal from throwing.
    app.reset();
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}
