/*
 * Loads the demo scene from the asset folders and checks that it comes up without a warning or
 * error and with its main parts in place. Services and component types are registered first,
 * because the loader needs both to build the objects; the checks then look objects up by path and
 * read their components.
 */
#include <gtest/gtest.h>

#include "platform/anim/anim_components.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "sdk/framework/PomeruSDK_DemoPanelButton.hpp"
#include "sdk/framework/sdk_framework_components.hpp"

using namespace platform;

namespace {

// The demo scene, from the real asset folders, with every component it uses known (the engine's and the SDK's).
TEST(StartSceneTest, LoadsWithoutErrorsAndHasItsCameraLightAndUi) {
    World world;
    Resources resources({ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR});
    // The buttons' styles come from the style sheet.
    world.setService<Resources>(&resources);
    ComponentRegistry registry;
    registerRenderComponents(registry);
    registerUiComponents(registry);
    addAnimComponents(registry);
    pomeru::registerSdkFrameworkComponents(registry);
    Templates templates(world, resources, registry);
    log::clearRecent();
    ASSERT_TRUE(templates.loadScene("Start"));
    // Every line logged since the clear must be plain information, and the text of one that is not
    // is printed.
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
    // A tiling of 0.25 by 0.125 covers a quarter of the atlas's width and an eighth of its height,
    // one cell of a 4 by 8 grid.
    EXPECT_EQ(decal.textureTiling, Vec2(0.25f, 0.125f));

    SceneObject* title = world.find("Canvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<Text>()->text(), "合成 2048");
    SceneObject* label = world.find("Canvas/StartButton/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<Text>()->text(), "开始 Start");
    SceneObject* panelButton = world.find("Canvas/PanelButton");
    ASSERT_NE(panelButton, nullptr);
    EXPECT_NE(panelButton->getComponent<pomeru::PomeruSDK_DemoPanelButton>(), nullptr);
    // `resources` is declared after `world` and so destroyed before it. The objects and the
    // service pointer are therefore cleared while it still exists.
    world.clearAll();
    world.clearService<Resources>(&resources);
}

} // namespace
