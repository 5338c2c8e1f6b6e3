/*
 * Checks that JSON descriptions set up render components, that materials are separate while
 * geometry is shared, and what the headless renderer does without drawing. The fixture's build()
 * parses a description, lets TemplateBuilder create the objects through the registry and hands the
 * tree to the world. One temporary directory serves as the root for resources and as the place
 * where tests write images. The renderer tests drive NullRenderer by calling onRender()
 * themselves, after the Device service it takes the screen size from has been set.
 */
#include <gtest/gtest.h>

#include "platform/device/device.hpp"

#include "platform/core/log.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/settings_json.hpp"
#include "platform/scene/template_builder.hpp"
#include "support/temp_dir.hpp"

using namespace platform;

namespace {

// Members are initialised in this order, and later ones use earlier ones: resources needs the path
// of assets, and builder needs world and registry.
struct RenderComponentsTest : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    ComponentRegistry registry;
    TemplateBuilder builder{world, registry, [](std::string_view) { return nullptr; }};

    // The builder already exists when the registry is filled here, but no test builds anything
    // before this has run.
    RenderComponentsTest() { registerRenderComponents(registry); }
    ~RenderComponentsTest() override { world.clearAll(); }

    SceneObject& build(const char* description) {
        auto tree = builder.build(nlohmann::json::parse(description), "test");
        EXPECT_TRUE(tree);
        // The world owns the tree from here on, so the returned reference is good until the object
        // is destroyed or the world is cleared.
        return world.adopt(std::move(tree));
    }
};

TEST_F(RenderComponentsTest, SceneFilesSetMeshMaterialTextAndLight) {
    SceneObject& root = build(R"({"name": "Block", "components": [
        {"type": "MeshRenderer", "mesh": "roundedBox", "size": [1, 1, 1], "bevel": 0.2, "segments": 4,
         "color": "#FF8000", "texture": "Zintar/Textures/Numbers", "textureTiling": [0.25, 0.125],
         "textureOffset": [0.5, 0.875], "transparent": true, "castShadows": false},
        {"type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.5, "ambient": "#404040"}],
      "children": [{"name": "Flag", "components": [
        {"type": "TextMesh", "text": "16", "fontSize": 0.4, "alignment": "lowerLeft", "faceCamera": true}]}]})");
    auto* mesh = root.getComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh().kind, MeshKind::RoundedBox);
    EXPECT_FLOAT_EQ(mesh->mesh().bevel, 0.2f);
    // The green byte of #FF8000 is 0x80 = 128, which becomes 128 / 255.
    EXPECT_FLOAT_EQ(mesh->material().color.g, 128.0f / 255.0f);
    EXPECT_EQ(mesh->material().textureTiling, Vec2(0.25f, 0.125f));
    EXPECT_EQ(mesh->material().textureOffset, Vec2(0.5f, 0.875f));
    EXPECT_TRUE(mesh->material().transparent);
    auto* light = root.getComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->intensity(), 1.5f);
    auto* text = root.find("Flag")->getComponent<WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "16");
    // Alignment names turn into fractions of the text's box, with lowerLeft at (0, 0).
    EXPECT_EQ(text->alignment(), Vec2(0, 0));
    EXPECT_TRUE(text->faceCamera());
    nlohmann::json written;
    JsonSettingsWriter writer(world, written, {});
    // The same settings() call that describes the component can run against a writer, which puts
    // the value under the key used in the description.
    text->settings(writer);
    EXPECT_EQ(written["text"], "16");
}

TEST_F(RenderComponentsTest, UnknownMeshKindKeepsTheBoxWithAWarning) {
    // Drops lines logged by earlier tests, so a match below can only come from this build.
    log::clearRecent();
    SceneObject& root = build(R"({"name": "Odd", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]})");
    EXPECT_EQ(root.getComponent<MeshRenderer>()->mesh().kind, MeshKind::Box);
    bool warned = false;
    for (const auto& line : log::recent(10)) warned |= line.text.find("teapot") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(RenderComponentsTest, MaterialsBelongToEachObject) {
    SceneObject& a = world.createObject("a");
    SceneObject& b = world.createObject("b");
    auto& ma = a.addComponent<MeshRenderer>();
    auto& mb = b.addComponent<MeshRenderer>();
    ma.setTweenColor(Color::red());
    EXPECT_EQ(mb.material().color, Color::white());
    // Compares addresses, not contents: two renderers with the same shape must refer to one mesh
    // object.
    EXPECT_EQ(&ma.meshData(), &mb.meshData()) << "the geometry is shared";
}

TEST_F(RenderComponentsTest, HeadlessRendererGivesCamerasTheScreenAndRefusesScreenshots) {
    Device device;
    device.setScreenSize(720, 1280);
    world.setService<Device>(&device);
    NullRenderer renderer(world, resources);
    // Constructing the renderer is enough for Renderer::of to find it through the world.
    EXPECT_EQ(Renderer::of(world), &renderer);
    EXPECT_FALSE(renderer.drawsFrames());
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    camera.transform().setPosition({0, 0, -10});
    // Stays empty until the callback runs, which tells "never answered" from "answered with
    // failure".
    std::optional<bool> shot;
    renderer.requestScreenshot(assets.path() / "shot.png", [&](bool ok) { shot = ok; });
    renderer.onRender();
    EXPECT_EQ(camera.targetSize(), Vec2(720, 1280));
    // The camera looks straight at the origin, so the point falls in the middle of the new width:
    // 720 / 2 = 360.
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3::zero()).x, 360.0f, 0.01f);
    ASSERT_TRUE(shot);
    EXPECT_FALSE(*shot);
    EXPECT_FALSE(std::filesystem::exists(assets.path() / "shot.png"));
    EXPECT_EQ(renderer.drawCallsLastFrame(), 0);
}

// The headless renderer follows cameras by their show and hide: one made before it, one made after, one shown again
// after a hide, and none left behind once destroyed.
TEST_F(RenderComponentsTest, TheHeadlessRendererSizesEveryShownCamera) {
    Device device;
    device.setScreenSize(300, 600);
    world.setService<Device>(&device);
    auto& early = world.createObject("Early").addComponent<Camera>();
    // Created after the first camera, so it has to pick up cameras that already exist as well as
    // those added later.
    NullRenderer renderer(world, resources);
    auto& late = world.createObject("Late").addComponent<Camera>();
    SceneObject& hiddenObject = world.createObject("Hidden");
    auto& hidden = hiddenObject.addComponent<Camera>();
    // Hidden before the first onRender, so this camera has never been given the screen size when
    // it is checked below.
    hiddenObject.setActive(false);
    renderer.onRender();
    EXPECT_EQ(early.targetSize(), Vec2(300, 600));
    EXPECT_EQ(late.targetSize(), Vec2(300, 600));
    EXPECT_NE(hidden.targetSize(), Vec2(300, 600)) << "a hidden camera is left as it was";

    // A different size from the first round, so the checks below cannot pass on values left from
    // it.
    device.setScreenSize(400, 800);
    hiddenObject.setActive(true);
    late.object().destroy();
    // Carries out the destroy() above. The reference late must not be used after this.
    world.processDestroys();
    renderer.onRender();
    EXPECT_EQ(early.targetSize(), Vec2(400, 800));
    EXPECT_EQ(hidden.targetSize(), Vec2(400, 800));
}

TEST_F(RenderComponentsTest, TextureSizesComeFromTheImageFiles) {
    NullRenderer renderer(world, resources);
    // Four bytes per pixel. Unequal sides would show width and height being swapped.
    Bitmap image{6, 3, std::vector<std::uint8_t>(6 * 3 * 4, 255)};
    ASSERT_TRUE(savePng(image, assets.path() / "Sprites" / "Coin.png"));
    // Texture names are paths below the resource root without the file extension.
    EXPECT_EQ(renderer.textureSize("Sprites/Coin"), Vec2(6, 3));
    EXPECT_EQ(renderer.textureSize("Sprites/Missing"), std::nullopt);
    EXPECT_EQ(renderer.textureSize("../outside"), std::nullopt);

    // Sizes are kept from frame to frame, and asked again when the bundles change.
    ASSERT_TRUE(savePng(image, assets.path() / "Bundles" / "Extra" / "Sprites" / "Missing.png"));
    // The file is on disk now, but it lies inside a bundle that has not been loaded, so the name
    // still finds nothing.
    EXPECT_EQ(renderer.textureSize("Sprites/Missing"), std::nullopt);
    ASSERT_TRUE(resources.loadBundle("Extra"));
    EXPECT_EQ(renderer.textureSize("Sprites/Missing"), Vec2(6, 3));
    ASSERT_TRUE(resources.releaseBundle("Extra"));
    // Releasing the bundle must also drop the size remembered while it was loaded.
    EXPECT_EQ(renderer.textureSize("Sprites/Missing"), std::nullopt);
}

} // namespace
