/*
 * Sends text commands through the script driver to an app that runs without a window. A screenshot
 * has to fail with a fixed error and leave no file behind, while the render stats still answer,
 * reporting no draws and the logical screen size.
 */
#include <gtest/gtest.h>

#include "platform/app/driver/script_driver.hpp"
#include "platform/render/renderer.hpp"
#include "support/headless_app.hpp"

using namespace platform;

namespace {

TEST(RenderCommandsTest, HeadlessScreenshotsAreRefusedAndStatsAnswer) {
    testing_support::HeadlessApp h;
    ASSERT_TRUE(h.started);
    ScriptDriver driver(*h.app);
    ASSERT_NE(h.app->system<NullRenderer>(), nullptr) << "the headless engine draws with the null renderer";
    const auto shot = driver.execute("screenshot " + (h.assets.path() / "shot.png").string());
    EXPECT_EQ(shot, nlohmann::json({{"ok", false}, {"error", "no frames are drawn headless"}}));
    EXPECT_FALSE(std::filesystem::exists(h.assets.path() / "shot.png"));

    h.frames(1);
    const auto stats = driver.execute("render stats");
    // The fallback passed to value is the opposite of what is expected, so a missing field fails
    // the check too.
    EXPECT_EQ(stats.value("ok", false), true) << stats.dump();
    EXPECT_EQ(stats.value("drawCalls", -1), 0);
    EXPECT_EQ(stats.value("drawsFrames", true), false);
    EXPECT_EQ(stats["screenSize"], nlohmann::json::array({540.0, 960.0}));
    EXPECT_EQ(driver.execute("render everything").value("ok", true), false);
    EXPECT_EQ(driver.execute("screenshot").value("ok", true), false) << "the file is needed";
}

} // namespace
