/*
 * Checks, by reading back pixels of rendered frames, how a second camera reaches the screen beside
 * the UI: as a layer of a canvas, through a texture that a raw image shows, and cut to a clip set
 * on the renderer. The fixture's main camera leaves out the layer of a red box and the preview
 * camera sees no other layer, so red in a frame comes from the preview camera. Each test changes
 * that camera, the canvases or the clip, calls render() again and samples known screen points.
 */
#include <gtest/gtest.h>

#include "gl_test_support.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace render_test;

namespace {

constexpr int kPreviewLayer = 8;
const Color32 kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// 3D content shown in screens: a main camera that leaves the preview layer out, an unlit red box on that layer and
// the camera that looks at it.
class CameraUiRenderTest : public ::testing::Test {
protected:
    // GTEST_SKIP and a failed ASSERT return from here. The test body is then left out but TearDown
    // still runs, possibly with no renderer made.
    void SetUp() override {
        if (!sharedWindow())
            GTEST_SKIP() << "no OpenGL ES 3.0 context: run under `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen";
        renderer = std::make_unique<GlRenderer>(world, resources, *sharedWindow());
        ASSERT_TRUE(renderer->ready());

        SceneObject& main = world.createObject("Main Camera");
        main.setTag("MainCamera");
        main.transform().setPosition({0, 0, -10});
        auto& mainCamera = main.addComponent<Camera>();
        mainCamera.setClearColor(kClear);
        // Every bit but bit 8, the box's layer.
        mainCamera.setCullingMask(~(1u << kPreviewLayer));

        SceneObject& box = world.createObject("Block");
        box.setLayer(kPreviewLayer);
        box.transform().setPosition({100, 0, 0});
        auto& mesh = box.addComponent<MeshRenderer>();
        mesh.setMesh(MeshShape{});
        mesh.setColor(Color::red());
        // Without lighting the box shows its own colour, so pixels can be compared with kRed
        // directly.
        mesh.material().lit = false;

        SceneObject& eye = world.createObject("Preview Camera");
        eye.transform().setPosition({100, 0, -3});
        preview = &eye.addComponent<Camera>();
        preview->setCullingMask(1u << kPreviewLayer);
        // Keeps the colours already drawn and resets depth, so whatever was drawn before stays
        // visible around the box.
        preview->setClearMode(CameraClear::Depth);
        preview->setDepth(1);
    }
    // The scene objects go while the renderer still exists. Resetting a null renderer after a
    // skipped SetUp does nothing.
    void TearDown() override {
        world.clearAll();
        renderer.reset();
    }

    SceneObject& canvas(const char* name, int order) {
        SceneObject& o = world.createObject(name);
        o.addComponent<Canvas>().setSortingOrder(order);
        return o;
    }
    // The position is an offset from the parent's centre. The layout is added first, so it is
    // already in place when G joins the object.
    template <typename G> G& widget(SceneObject& parent, Vec2 position, Vec2 size) {
        SceneObject& o = world.createObject("Widget", &parent);
        auto& layout = o.addComponent<RectLayout>();
        layout.setSizeDelta(size);
        layout.setAnchoredPosition(position);
        return o.addComponent<G>();
    }
    // An ASSERT cannot be used in a function that returns a value, so a failed render yields an
    // empty bitmap and the tests stop at their own check for that.
    Bitmap render() {
        auto frame = renderer->renderToBitmap(kWidth, kHeight);
        EXPECT_TRUE(frame);
        return frame ? *frame : Bitmap{};
    }
    Vec2 boxOnScreen() const {
        const Vec3 s = preview->worldToScreenPoint({100, 0, 0});
        return {s.x, s.y};
    }

    // The order matters: resources reads the path of assets, ui and renderer are built on the
    // world, and destruction runs in reverse.
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    UiSystem ui{world};
    std::unique_ptr<GlRenderer> renderer;
    Camera* preview = nullptr;
};

TEST_F(CameraUiRenderTest, ACameraCanvasDrawsItsCameraBetweenTheLayersBelowAndAbove) {
    SceneObject& below = canvas("Below", 0);
    widget<Image>(below, {0, 0}, {540, 960}).setColor(Color::blue());
    SceneObject& above = canvas("Above", 10);
    // Covers the box's right half.
    widget<Image>(above, {60, 0}, {120, 400}).setColor(Color::green());
    SceneObject& middle = canvas("Preview", 5);
    auto& previewCanvas = *middle.getComponent<Canvas>();
    previewCanvas.setRenderMode(CanvasRenderMode::Camera);
    previewCanvas.setCamera(&preview->object());

    // In a frame 540 wide the box's centre is at x 270. The green widget spans 270 to 390, so the
    // samples at 240 and 300 fall on either side of its left edge.
    const Vec2 box = boxOnScreen();
    ASSERT_NEAR(box.x, kWidth / 2.0f, 0.5f);
    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x - 30, box.y), kRed))
        << "the block over the lower layer: " << describe(frame.pixelAtScreenPoint(box.x - 30, box.y));
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x + 30, box.y), kGreen)) << "the upper layer over the block";
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(20, 20), kBlue)) << "a depth-only clear keeps the layer below";

    // Sorted above both, the block shows over the upper layer too.
    previewCanvas.setSortingOrder(20);
    frame = render();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x + 30, box.y), kRed));

    // As an overlay canvas its camera draws with the scene's, under every layer.
    previewCanvas.setRenderMode(CanvasRenderMode::Overlay);
    frame = render();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x - 30, box.y), kBlue));
}

TEST_F(CameraUiRenderTest, ARawImageShowsWhatACameraRendersIntoItsTexture) {
    // This string is the link between camera and image: the raw image below asks for the same
    // name, and no such file is written to the assets.
    preview->setTargetTexture("Previews/Block");
    preview->setTargetTextureSize({128, 128});
    preview->setClearMode(CameraClear::Color);
    preview->setClearColor({0, 0, 0, 0});
    SceneObject& screen = canvas("Screen", 0);
    widget<Image>(screen, {0, 0}, {540, 960}).setColor(Color::blue());
    auto& image = widget<RawImage>(screen, {-100, 200}, {200, 200});
    image.setTexture("Previews/Block");

    // A single frame has to be enough, so the texture must be filled before the canvas that
    // samples it is drawn.
    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    const Rect rect = image.object().getComponent<RectLayout>()->screenRect();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(rect.center().x, rect.center().y), kRed))
        << "the block in the image: " << describe(frame.pixelAtScreenPoint(rect.center().x, rect.center().y));
    // The box does not reach this corner, so the texture holds the clear colour there, and its
    // alpha of 0 leaves the blue widget showing.
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(rect.x + 4, rect.y + 4), kBlue))
        << "a clear colour of no alpha shows what lies behind the image";
    const Vec2 box = boxOnScreen();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x, box.y), kBlue)) << "the camera draws nothing on the screen";
    EXPECT_EQ(renderer->textureSize("Previews/Block"), Vec2(128, 128));

    // The image follows the block live.
    preview->object().transform().setPosition({101.5f, 0, -3});
    // The camera now stands 1.5 units to the side of the box at a distance of 3. The texture has
    // to be drawn anew for the red to go.
    frame = render();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(rect.center().x, rect.center().y), kBlue)) << "moved out of view";
}

TEST_F(CameraUiRenderTest, ACameraThatClipsToTheScreenRectDrawsOnlyInsideIt) {
    // With no clear of its own, the preview camera leaves the main camera's background in place,
    // which is why kClear is expected beyond the clip.
    preview->setClearMode(CameraClear::Nothing);
    preview->setClipsToScreenRect(true);
    const Vec2 box = boxOnScreen();
    // The left half of the frame.
    renderer->setScreenClip(Rect{0, 0, 0.5f, 1});
    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    // The clip is given in fractions of the frame: 0.5 of 540 puts its edge at x 270, so 240 is
    // inside and 300 is outside.
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x - 30, box.y), kRed));
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x + 30, box.y), Color32(kClear))) << "cut at the clip's edge";

    renderer->setScreenClip(std::nullopt);
    frame = render();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(box.x + 30, box.y), kRed)) << "no clip: the whole viewport";
}

} // namespace
