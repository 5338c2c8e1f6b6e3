/*
 * Checks how a camera maps world points to screen pixels and back, which camera counts as the main
 * one, and how settings in JSON reach a camera. Screen results hold pixels in x and y, counted
 * from the bottom-left, and the distance in front of the camera in z. The fixture's camera starts
 * at the origin looking along +Z at a 540x960 target, and the expected numbers rest on that until
 * a test moves the camera or changes its viewport or target.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/template_builder.hpp"
#include "platform/scene/world.hpp"

using namespace platform;

namespace {

// Used for z as well, where it allows a hundredth of a world unit of distance instead of a
// hundredth of a pixel.
constexpr float kPixel = 0.01f;

// Each component gets its own EXPECT, so one failure shows the whole vector, and the label tells
// which row of a table it came from.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << label;
}

struct CameraTest : ::testing::Test {
    World world;
    // The world owns the component. It is initialised through world, so it must stay declared
    // after it.
    Camera& camera = world.createObject("Camera").addComponent<Camera>();
    ~CameraTest() override { world.clearAll(); }
};

// A 90 degree vertical field on a 540x960 target: at distance d the view is 2d high and 2d * 540/960 wide.
TEST_F(CameraTest, PerspectiveProjectsKnownPoints) {
    camera.setFieldOfView(90);
    struct Case {
        const char* label;
        Vec3 world;
        Vec3 screen;
    };
    // At distance 10 the half width is 10 * 0.5625 = 5.625, so x = 5.625 lands on the right edge,
    // 540. At distance 20 the half width is 11.25 and the same x lies halfway out: 270 + 135 =
    // 405.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {270, 480, 10}},
        {"top edge", {0, 10, 10}, {270, 960, 10}},
        {"right edge", {5.625f, 0, 10}, {540, 480, 10}},
        {"lower left quarter", {-2.8125f, -5, 10}, {135, 240, 10}},
        {"farther is closer to the centre", {5.625f, 0, 20}, {405, 480, 20}},
        {"behind reports a negative distance", {0, 0, -4}, {270, 480, -4}},
    };
    for (const auto& c : cases) expectNear(camera.worldToScreenPoint(c.world), c.screen, kPixel, c.label);
}

TEST_F(CameraTest, FollowsItsTransformAndViewport) {
    // Above and behind the origin, looking at it: the origin lands in the middle of the viewport.
    camera.transform().setPosition({0, 6, -8});
    // lookAt works from the current position, so it comes second. The distance is sqrt(6 * 6 + 8 *
    // 8) = 10, which is the z expected below.
    camera.transform().lookAt(Vec3::zero());
    expectNear(camera.worldToScreenPoint(Vec3::zero()), {270, 480, 10}, kPixel, "looked-at point");
    // +X is to the right on screen, +Y up.
    EXPECT_GT(camera.worldToScreenPoint({1, 0, 0}).x, 270.0f);
    EXPECT_GT(camera.worldToScreenPoint({0, 1, 0}).y, 480.0f);

    // Origin and size are fractions of the target: x covers 270 to 540 and y covers 0 to 480, so
    // the centre is (405, 240). Doubling the target size doubles both.
    camera.setViewport({0.5f, 0.0f}, {0.5f, 0.5f});
    expectNear(camera.worldToScreenPoint(Vec3::zero()), {405, 240, 10}, kPixel, "right-bottom quarter viewport");
    camera.setTargetSize({1080, 1920});
    expectNear(camera.worldToScreenPoint(Vec3::zero()), {810, 480, 10}, kPixel, "bigger target");
}

TEST_F(CameraTest, OrthographicProjectsWithoutPerspective) {
    camera.setOrthographic(true);
    camera.setOrthographicSize(5);
    // Half height 5, half width 5 * 0.5625.
    expectNear(camera.worldToScreenPoint({2.8125f, 5, 3}), {540, 960, 3}, kPixel, "corner near");
    // A hundred times farther away the pixel is the same and only z changes.
    expectNear(camera.worldToScreenPoint({2.8125f, 5, 300}), {540, 960, 300}, kPixel, "corner far");
}

TEST_F(CameraTest, ScreenRaysAndPointsInvertTheProjection) {
    camera.transform().setPosition({1, 7, -9});
    camera.transform().setEulerAngles({35, 10, 0});
    const Vec3 targets[] = {{0, 0, 0}, {2, 1, 3}, {-3, 0.5f, -2}};
    for (bool ortho : {false, true}) {
        camera.setOrthographic(ortho);
        for (Vec3 target : targets) {
            const Vec3 screen = camera.worldToScreenPoint(target);
            // The ray needs only the pixel, while screenToWorldPoint below also needs screen.z to
            // tell which point along that ray is meant.
            const Ray ray = camera.screenPointToRay({screen.x, screen.y});
            // The dot product below is a distance along the ray only while the direction has unit
            // length.
            EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-4f);
            // The ray passes through the target.
            const float along = Vec3::dot(target - ray.origin, ray.direction);
            EXPECT_LT(Vec3::distance(ray.point(along), target), 1e-3f) << (ortho ? "orthographic" : "perspective");
            expectNear(camera.screenToWorldPoint(screen), target, 1e-3f, ortho ? "ortho point" : "perspective point");
        }
    }
}

TEST_F(CameraTest, MainCameraPrefersTheTagOverOrder) {
    EXPECT_EQ(Camera::main(world), &camera) << "the first camera without any tag";
    SceneObject& tagged = world.createObject("Tagged");
    tagged.setTag("MainCamera");
    auto& main = tagged.addComponent<Camera>();
    // The tagged camera was created later and still wins over the first one.
    EXPECT_EQ(Camera::main(world), &main);
    tagged.setActive(false);
    EXPECT_EQ(Camera::main(world), &camera) << "an inactive tagged camera does not count";
}

TEST_F(CameraTest, SettingsFromASceneFile) {
    ComponentRegistry registry;
    registerRenderComponents(registry);
    TemplateBuilder builder(world, registry, [](std::string_view) { return nullptr; });
    auto tree = builder.build(nlohmann::json::parse(R"({"name": "Cam", "components": [{"type": "Camera",
        "fieldOfView": 40, "clearFlags": "depth", "cullingMask": ["UI"], "viewportSize": [0.5, 1],
        "nearClip": 5, "farClip": 1}]})"),
                              "test");
    ASSERT_TRUE(tree);
    auto* c = tree->getComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->fieldOfView(), 40);
    EXPECT_EQ(c->clearMode(), CameraClear::Depth);
    const int ui = tree->world().layers().byName("UI").value();
    EXPECT_TRUE(c->seesLayer(ui));
    // The mask in the description lists only UI, so layer 0 is left out.
    EXPECT_FALSE(c->seesLayer(0));
    EXPECT_FLOAT_EQ(c->viewportSize().x, 0.5f);
    EXPECT_FLOAT_EQ(c->nearClip(), 0.3f) << "far before near is refused";
}

} // namespace
