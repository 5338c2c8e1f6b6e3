/*
 * Plays one session of the game and measures it. run() first settles seed, clock, store and frame
 * time in a RecordHeader, then assembles the application and adds the systems the request needs.
 * The same header supplies the clock follower, the bot's seed and the recorder's first line, so a
 * replay can start from the same state. Without a window, run() steps the frames itself;
 * afterwards it collects timings, tally and end state, and report() turns these into JSON.
 */
#include "tools/autoplay/autoplay_run.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "board/Zintar_GameManager.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/app/windowed_runner.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/storage/default_store_path.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/game_assembly.hpp"

namespace zintar::autoplay {

using nlohmann::json;
using platform::SceneObject;

namespace {

// Keeps the pinned wall clock moving with game time, so that a run (and its replay) sees the same clock.
class ClockFollower final : public platform::EngineSystem {
public:
    ClockFollower(platform::Application& app, std::int64_t startMs) : app_(app), startMs_(startMs) {}
    // One below the UI's order, while the recorder and replayer sit one above it, so the clock is
    // already moved when the UI handles the frame's input.
    int order() const override { return platform::system_order::kUi - 1; }
    const char* systemName() const override { return "ClockFollower"; }
    void onInput(float) override {
        // Computed from the total elapsed time, not by adding up frames, so rounding cannot pile
        // up: sixty frames of 1/60 s give 1000 ms, while sixty steps rounded to 17 ms would give
        // 1020.
        const auto elapsed = static_cast<std::int64_t>(std::llround(app_.clock().unscaledTime() * 1000.0));
        app_.device().pinWallClock(startMs_ + elapsed);
    }

private:
    platform::Application& app_;
    std::int64_t startMs_;
};

// Takes a copy because nth_element reorders it. The rank is cut down to a whole index: for 100
// values, share 0.99 gives 98.01 and so index 98. Empty input gives 0.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(
        std::clamp(share * static_cast<double>(values.size() - 1), 0.0, static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

bool shootControlReady() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    return manager && manager->canShoot && manager->ShootBlockReady() && !manager->getTargetScore;
}

} // namespace

// Linux counts ru_maxrss in kilobytes, hence the division. The peak belongs to the whole process,
// so when several runs share one, a later run never reports less than an earlier one.
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

RunResult run(const RunRequest& request) {
    RunResult result;
    platform::AppOptions options = request.app;
    std::unique_ptr<platform::KeyValueStore> store;
    RecordHeader header;
    std::optional<double> seconds = options.seconds;

    if (request.replay) {
        const RecordHeader& h = request.replay->header;
        // A replay is stepped by the loop below, which runs only without a window.
        options.headless = true;
        options.seed = h.seed;
        options.language = h.language;
        options.scene = h.scene;
        options.frameTime = h.frameTime;
        options.clock = static_cast<double>(h.clockMs) / 1000.0;
        options.fresh = true;
        // A null store in the header means the recorded run began fresh, so the replay begins on
        // an empty store too.
        store = h.store.is_object() ? storeFromDump(h.store) : std::make_unique<platform::MemoryStore>();
        header = h;
        // A replay's length comes from the record's frame count, not from a time limit.
        seconds.reset();
    } else {
        // Only the bot gets a default limit; with neither bot nor limit, the run lasts until the
        // application asks to quit.
        if (!seconds && request.autoplay) seconds = 60.0;
        header.seed = options.seed.value_or(0);
        // Written back so that the application, the bot and the header share one seed even when
        // none was given.
        options.seed = header.seed;
        // The bot's runs start at a fixed moment; a person's recorded run at the real one.
        header.clockMs = options.clock      ? static_cast<std::int64_t>(std::llround(*options.clock * 1000.0))
                         : request.autoplay ? kDefaultClockMs
                                            : platform::WallClock::nowMilliseconds();
        // The rounded value goes back into the options so that the run starts at exactly the
        // millisecond the header holds: 12.3456 s becomes 12346 ms, then 12.346 s.
        options.clock = static_cast<double>(header.clockMs) / 1000.0;
        header.language = options.language;
        header.scene = options.scene;
        header.frameTime = options.frameTime;
        // Read before the application is assembled, so the header holds the values the run starts
        // from and not those it changes. A fresh run leaves the store null.
        if (request.record && !options.fresh) {
            const auto file = options.dataDir.value_or(platform::defaultDataDir()) / platform::kStoreFileName;
            header.store = readStoreFile(file).value_or(json::object());
        }
    }

    platform::EngineParts parts = gameParts(request.deployment);
    parts.store = std::move(store);
    // Taken before assembly, so the wall time and the time to the first playable frame include
    // loading.
    const auto wallStart = std::chrono::steady_clock::now();
    auto app = platform::assembleApplication(options, std::move(parts));
    app->addSystem(std::make_unique<ClockFollower>(*app, header.clockMs));
    AutoplayBot* bot = nullptr;
    // A replay runs without the bot, whose presses are already among the recorded events.
    if (request.autoplay && !request.replay) {
        auto made = std::make_unique<AutoplayBot>(app->world(), header.seed);
        // The application takes ownership of the system; this plain pointer is for reading the
        // tally after the loop, while the application still lives.
        bot = made.get();
        app->addSystem(std::move(made));
    }
    InputRecorder* recorder = nullptr;
    if (request.record) {
        auto made = std::make_unique<InputRecorder>(app->world(), *request.record, header);
        if (!made->ok()) {
            result.exitCode = 1;
            return result;
        }
        recorder = made.get();
        app->addSystem(std::move(made));
    }
    InputReplayer* replayer = nullptr;
    if (request.replay) {
        auto made = std::make_unique<InputReplayer>(app->world(), *request.replay);
        replayer = made.get();
        app->addSystem(std::move(made));
    }
    if (request.prepare) request.prepare(*app);
    if (!app->start()) {
        result.exitCode = 1;
        return result;
    }
    // The replayer's onInput feeds the frame after the current one, so nothing else would deliver
    // the first frame's events.
    if (replayer) replayer->feed(app->clock().frameCount() + 1);

    std::vector<double> frameUs;
    if (app->window() && !request.replay) {
        // In a window the frames follow real time: a person (or the bot) plays at the window's pace.
        result.exitCode = platform::runWindowed(*app, seconds);
    }
    // Without a limit this equals the current time and is not used, since the loop tests `seconds`
    // first. The 1e-9 there stops an extra frame when the summed time falls a hair short of the
    // end.
    const double end = app->clock().unscaledTime() + seconds.value_or(0.0);
    while (!app->window() && !app->quitRequested()) {
        const std::int64_t next = app->clock().frameCount() + 1;
        if (request.replay) {
            // The recorded count is inclusive: with 3600 frames, frame 3600 still runs and 3601
            // stops the loop.
            if (next > request.replay->frames) break;
        } else if (seconds && app->clock().unscaledTime() + 1e-9 >= end) {
            break;
        }
        float delta = options.frameTime;
        if (request.replay) {
            // The record lists only frames whose length differed; the others use the header's
            // frame time.
            auto it = request.replay->frameLengths.find(next);
            if (it != request.replay->frameLengths.end()) delta = it->second;
        }
        const auto t0 = std::chrono::steady_clock::now();
        app->frame(delta);
        const auto t1 = std::chrono::steady_clock::now();
        frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (!result.firstPlayableSeconds && shootControlReady())
            result.firstPlayableSeconds = std::chrono::duration<double>(t1 - wallStart).count();
    }
    app->store().commit();

    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.simSeconds = app->clock().unscaledTime();
    result.frames = app->clock().frameCount();
    result.frameUsP50 = percentile(frameUs, 0.5);
    result.frameUsP99 = percentile(frameUs, 0.99);
    result.peakRssMb = peakRssMb();
    if (bot) result.tally = bot->tally();
    // Either revive button under the game-over screen is enough; report() leaves out the revive
    // count when neither is found.
    if (SceneObject* screen = app->world().find("Canvas/BG/GameOverPanel/BG")) {
        result.hasRevive = screen->findInDescendants("CoinAgainButton") || screen->findInDescendants("ADAgainButton");
    }
    result.end = endState(app->store());
    if (recorder) recorder->finish(app->store());
    if (request.replay) {
        // A record cut short has a null end and nothing to compare with, so it counts as matched.
        result.replayMatched = request.replay->end.is_null() || request.replay->end == result.end;
        if (!*result.replayMatched) {
            platform::log::error("replay: the run ended elsewhere than its record: {} against {}", result.end.dump(),
                                 request.replay->end.dump());
            result.exitCode = 3;
        }
    }
    // The application's own code is used only when no earlier failure set one, so a replay
    // mismatch keeps its 3.
    if (app->exitCode() != 0 && result.exitCode == 0) result.exitCode = app->exitCode();
    return result;
}

json report(const RunResult& r) {
    // Times per frame and memory are rounded to one decimal by scaling: 1234.56 becomes 12346,
    // then 1234.6.
    json out = {{"sim_seconds", r.simSeconds},
                {"wall_seconds", r.wallSeconds},
                {"frames", r.frames},
                {"shots", r.tally.shots},
                {"merges", r.tally.merges},
                {"levels_cleared", r.tally.levelsCleared},
                {"game_overs", r.tally.gameOvers},
                {"coins_earned", r.tally.coinsEarned},
                {"frame_us_p50", std::round(r.frameUsP50 * 10) / 10},
                {"frame_us_p99", std::round(r.frameUsP99 * 10) / 10},
                {"peak_rss_mb", std::round(r.peakRssMb * 10) / 10}};
    if (r.hasRevive) out["revives"] = r.tally.revives;
    // What the reward screens paid, and the videos asked for on them.
    json paid = json::object(), videos = json::object();
    for (const auto& [source, coins] : r.tally.rewardCoins) paid[source] = coins;
    for (const auto& [counter, count] : r.tally.rewardVideos) videos[counter] = count;
    out["reward_coins"] = paid;
    out["reward_videos"] = videos;
    return out;
}

} // namespace zintar::autoplay
