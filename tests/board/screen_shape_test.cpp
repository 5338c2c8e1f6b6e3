/*
 * Starts the play scene at several screen sizes and projects points of the board onto the screen,
 * to check that the camera keeps them visible and outside the score panel and the prop bar. Each
 * size gets an application of its own, played past the target screen by scripted clicks before
 * anything is measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/driver/script_driver.hpp"
#include "platform/device/device.hpp"
#include "platform/render/camera.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/rect_layout.hpp"
#include "screens/game_assembly.hpp"

using namespace platform;

namespace {

const char* const kHud[] = {"Canvas/BG/ScorePanel", "Canvas/BG/DaoJu/Bar"};

// The play scene at a screen size, a few seconds after Go.
std::unique_ptr<Application> playing(int width, int height) {
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.scene = "Zintar_Game";
    EngineParts parts = zintar::gameParts();
    // An empty in-memory store means no saved board, so the target screen is there to be
    // confirmed.
    parts.store = std::make_unique<MemoryStore>();
    auto app = assembleApplication(options, std::move(parts));
    // The size is set before the start, so the first layout already uses it.
    app->device().setScreenSize(width, height);
    // The function returns a value, which rules out the ASSERT macros, so failures here are only
    // recorded.
    EXPECT_TRUE(app->start());
    ScriptDriver driver(*app);
    EXPECT_EQ(driver.execute("frames 20").value("ok", false), true);
    EXPECT_EQ(driver.execute("click Canvas/BG/TargetPanel/BG/ConfirmButton").value("ok", false), true);
    EXPECT_EQ(driver.execute("frames 120").value("ok", false), true);
    return app;
}

} // namespace

// The rim all round, the lane's far end and the shoot block are on screen and clear of the score panel and prop bar,
// on a tall phone and on a landscape screen.
TEST(PlaySceneScreenShapes, ThePlayAreaAndTheShootBlockStayInViewClearOfTheHud) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1080, 2400}, Shape{960, 540}, Shape{540, 960}, Shape{540, 540}}) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        auto app = playing(shape.width, shape.height);
        World& world = app->world();
        const Camera* camera = Camera::main(world);
        ASSERT_NE(camera, nullptr);
        const SceneObject* shootPoint = world.find("Env/ShootPoint");
        ASSERT_NE(shootPoint, nullptr);

        std::vector<Vec3> keep{shootPoint->transform().position(), {-1.8f, 0, -13.4f}, {1.8f, 0, -13.4f}};
        // 24 points, 15 degrees apart, on a circle of radius 7.5 slightly above the board; i = 6
        // gives (0, 0.3, 7.5).
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) * 2.0f * kPi / 24;
            keep.push_back({7.5f * std::cos(a), 0.3f, 7.5f * std::sin(a)});
        }
        std::vector<Rect> hud;
        for (const char* path : kHud) {
            const SceneObject* panel = world.find(path);
            ASSERT_NE(panel, nullptr) << path;
            hud.push_back(panel->getComponent<RectLayout>()->screenRect());
        }
        for (Vec3 point : keep) {
            const Vec3 s = camera->worldToScreenPoint(point);
            EXPECT_TRUE(s.x >= 0 && s.x <= static_cast<float>(shape.width) && s.y >= 0 &&
                        s.y <= static_cast<float>(shape.height))
                << "(" << point.x << ", " << point.z << ") is off screen at " << s.x << ", " << s.y;
            for (const Rect& r : hud) {
                // The comparison is strict, so a point exactly on a panel's edge still counts as
                // clear.
                EXPECT_FALSE(s.x > r.x && s.x < r.xMax() && s.y > r.y && s.y < r.yMax())
                    << "(" << point.x << ", " << point.z << ") is under the HUD at " << s.x << ", " << s.y;
            }
        }
        app.reset();
    }
}
