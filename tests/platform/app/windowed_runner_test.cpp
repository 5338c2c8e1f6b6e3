#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/app/application.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/app/frame_pacer.hpp"
#include "platform/app/windowed_runner.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "support/temp_dir.hpp"

using namespace platform;

namespace {

// A wall clock pinned in place that moves only when the loop sleeps: the real time a frame takes never counts, so
// the count of frames depends on the pacing alone.
struct PinnedClock final : FrameClock {
    double time = 1000.0;
    double now() override { return time; }
    void sleepUntil(double seconds) override { time = std::max(time, seconds); }
};

} // namespace

// A windowed run draws at most `fps` frames in a second of wall clock, and an uncapped one is not held back.
TEST(WindowedRunner, FramesInOneSecondFollowTheCap) {
    testing_support::TempDir assets;
    assets.write("Scenes/Test.json", R"({"name": "Test", "children": []})");
    struct Case {
        int fps;
        int expected;
    };
    for (const Case c : {Case{60, 60}, Case{30, 30}}) {
        AppOptions options;
        options.seed = 1;
        options.scene = "Test";
        options.assetRoots = {assets.path()};
        options.fps = c.fps;
        options.windowWidth = 90;
        options.windowHeight = 160;
        EngineParts parts;
        parts.store = std::make_unique<MemoryStore>();
        parts.host = std::make_unique<ScriptedHost>();
        auto app = assembleApplication(options, std::move(parts));
        if (!app->window()) GTEST_SKIP() << "no OpenGL ES 3.0 window: run under `xvfb-run -a`";
        ASSERT_TRUE(app->start());
        PinnedClock clock;
        const auto before = app->clock().frameCount();
        EXPECT_EQ(runWindowed(*app, 1.0, &clock), 0);
        EXPECT_NEAR(static_cast<double>(app->clock().frameCount() - before), c.expected, 1) << c.fps << " fps";
        EXPECT_NEAR(clock.time, 1001.0, 2.0 / c.fps) << "the loop slept its way through one second";
    }
}
