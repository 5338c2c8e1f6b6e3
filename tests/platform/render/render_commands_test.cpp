#include <gtest/gtest.h>

#include "platform/anim/anim_components.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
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
    EXPECT_EQ(stats.value("ok", false), true) << stats.dump();
    EXPECT_EQ(stats.value("drawCalls", -1), 0);
    EXPECT_EQ(stats.value("drawsFrames", true), false);
    EXPECT_EQ(stats["screenSize"], nlohmann::json::array({540.0, 960.0}));
    EXPECT_EQ(driver.execute("render everything").value("ok", true), false);
    EXPECT_EQ(driver.execute("screenshot").value("ok", true), false) << "the file is needed";
}

// The program's first scene, from the real asset folders, with every component it uses known.
TEST(StartSceneTest, LoadsWithoutErrorsAndHasItsCameraLightAndUi) {
    World world;
    Resources resources({ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR});
    ComponentRegistry registry;
    registerRenderComponents(registry);
    registerUiComponents(registry);
    addAnimComponents(registry);
    Templates templates(world, resources, registry);
    log::clearRecent();
    ASSERT_TRUE(templates.loadScene("Start"));
    for (const auto& line : log::recent(50)) EXPECT_EQ(line.level, log::Level::Info) << line.text;

    Camera* camera = Camera::main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object().tag(), "MainCamera");
    EXPECT_FALSE(camera->orthographic());
    EXPECT_NE(Light::main(world), nullptr);

    SceneObject* number = world.find("Blocks/Block2048/Number");
    ASSERT_NE(number, nullptr);
    const Material& decal = number->getComponent<MeshRenderer>()->material();
    EXPECT_EQ(decal.texture, "Zintar/Textures/numberAtlas");
    EXPECT_EQ(decal.textureTiling, Vec2(0.25f, 0.125f));

    SceneObject* title = world.find("Canvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<Text>()->text(), "合成 2048");
    SceneObject* label = world.find("Canvas/StartButton/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<Text>()->text(), "开始 Start");
}

} // namespace
