/*
 * Renders small scenes to bitmaps and samples pixels to check that images, texts, masks, lines and
 * particles appear where layout and camera put them, then checks the screenshot and stats commands
 * of a running app. The fixture writes a two-coloured sprite before it makes the renderer, and its
 * render() gives each test a fresh frame to sample after every change. Tests with widgets make
 * their own UiSystem on the fixture's world, while the line and particle test needs a camera
 * instead. The last test uses no fixture: an app owns the renderer and a script driver asks it for
 * frames.
 */
#include <gtest/gtest.h>

#include <set>

#include "gl_test_support.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/app/driver/script_driver.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/headless_app.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace render_test;

namespace {

// An image whose left half is `left` and right half `right`.
void writeHalves(const std::filesystem::path& file, Color32 left, Color32 right) {
    // Four bytes per pixel, rows packed without padding. Every row is the same, so it does not
    // matter whether the first row is the top or the bottom.
    Bitmap b{32, 8, std::vector<std::uint8_t>(32 * 8 * 4)};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Color32 c = x < 16 ? left : right;
            // For example, x 16 in row 1 gives (1 * 32 + 16) * 4 = 192, the first green pixel of
            // that row.
            const std::size_t i = (static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4;
            b.rgba[i] = c.r;
            b.rgba[i + 1] = c.g;
            b.rgba[i + 2] = c.b;
            b.rgba[i + 3] = 255;
        }
    }
    // A failure here returns from this helper alone: the test is marked as failed, but the caller
    // goes on.
    ASSERT_TRUE(savePng(b, file));
}

// The three channels differ in both colours, so a swap of channels would show as a wrong colour.
const Color32 kBlue{20, 40, 230}, kGreen{30, 220, 60};

// Gives each test an empty world, an asset folder holding the sprite, and a renderer on the shared
// window. It has no UiSystem and no camera, so a test adds what it needs.
class PassRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sharedWindow())
            GTEST_SKIP() << "no OpenGL ES 3.0 context: run under `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen";
        writeHalves(assets.path() / "Sprites" / "Halves.png", kBlue, kGreen);
        renderer = std::make_unique<GlRenderer>(world, resources, *sharedWindow());
        ASSERT_TRUE(renderer->ready());
    }
    // Runs after a skipped SetUp too, when the renderer is null. The world is emptied while the
    // renderer still exists.
    void TearDown() override {
        world.clearAll();
        renderer.reset();
    }

    // The position is measured from the parent's centre with y upwards, and the size is the
    // widget's own, as the rects checked in the tests show.
    SceneObject& widget(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
        SceneObject& o = world.createObject(name, &parent);
        auto& layout = o.addComponent<RectLayout>();
        layout.setSizeDelta(size);
        layout.setAnchoredPosition(position);
        return o;
    }
    // Returns an empty bitmap on failure, since ASSERT needs a void function. Callers check for it
    // before they read pixels.
    Bitmap render() {
        auto frame = renderer->renderToBitmap(kWidth, kHeight);
        EXPECT_TRUE(frame);
        return frame ? *frame : Bitmap{};
    }
    // Colours met in a rect of the frame (every other pixel).

    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    std::unique_ptr<GlRenderer> renderer;
};

TEST_F(PassRenderTest, CanvasImagesAndTextsDrawWhereTheLayoutPutsThem) {
    // A local, so it is destroyed at the end of the test body, before TearDown clears the world.
    UiSystem ui(world);
    SceneObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    const Color orange{1, 0.5f, 0, 1};
    SceneObject& panel = widget(canvas, "Panel", {0, 200}, {200, 100});
    panel.addComponent<Image>().setColor(orange);
    SceneObject& strip = widget(canvas, "Strip", {0, 60}, {200, 40});
    strip.addComponent<Image>().setColor(Color::white());
    SceneObject& sprite = widget(canvas, "Sprite", {0, -100}, {200, 80});
    sprite.addComponent<Image>().setSprite("Sprites/Halves");
    SceneObject& filled = widget(canvas, "Filled", {0, -250}, {200, 80});
    // No sprite and no colour are set, so the filled part is expected in plain white.
    auto& fill = filled.addComponent<Image>();
    fill.setType(ImageType::Filled);
    fill.setFillMethod(FillMethod::Horizontal);
    fill.setFillAmount(0.5f);
    SceneObject& label = widget(canvas, "Label", {0, 350}, {400, 80});
    auto& text = label.addComponent<Text>();
    text.setText("合成 2048");
    text.setFontSize(48);
    text.setAlignment(TextAlignment::MiddleCenter);

    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    // Nothing in the test sets a screen size, so the UI must have taken it from the render above.
    EXPECT_EQ(ui.screenSize(), Vec2(kWidth, kHeight)) << "the UI takes the frame's size";

    const Rect panelRect = panel.getComponent<RectLayout>()->screenRect();
    // The frame is 540 by 960 with its centre at (270, 480). An offset of (0, 200) moves the
    // panel's centre to (270, 680), and half of 200 by 100 off that gives the corner (170, 630).
    EXPECT_EQ(panelRect, Rect(170, 630, 200, 100));
    // The corners are sampled 3 pixels inwards, at (173, 633) and (367, 727), which keeps clear of
    // the edge itself.
    for (Vec2 p : {panelRect.center(), panelRect.min() + Vec2{3, 3}, panelRect.max() - Vec2{3, 3}}) {
        const Color32 seen = frame.pixelAtScreenPoint(p.x, p.y);
        EXPECT_TRUE(near(seen, Color32(orange))) << "panel at " << p.x << "," << p.y << " shows " << describe(seen);
    }
    // The scene has no camera, so the background is expected to be black.
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(panelRect.x - 4, panelRect.center().y), Color32(0, 0, 0)))
        << "nothing outside the panel";

    const Rect spriteRect = sprite.getComponent<RectLayout>()->screenRect();
    const Vec2 sc = spriteRect.center();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(sc.x - 50, sc.y), kBlue)) << "the sprite reads left to right";
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(sc.x + 50, sc.y), kGreen));

    const Rect fillRect = filled.getComponent<RectLayout>()->screenRect();
    const Vec2 fc = fillRect.center();
    // The rect runs from x 170 to 370 and half of it is filled from the left, so the fill ends at
    // 270: x 220 is white and x 320 is background.
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(fc.x - 50, fc.y), Color32(255, 255, 255))) << "filled half";
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(fc.x + 50, fc.y), Color32(0, 0, 0))) << "empty half";

    const Rect textRect = label.getComponent<RectLayout>()->screenRect();
    const auto inText = colours(frame, textRect);
    // Solid glyphs on black would give two colours. More than three means that the edges are
    // blended.
    EXPECT_GT(inText.size(), 3u) << "glyph edges, fills and background in the text's rect";
    EXPECT_TRUE(inText.count(0xffffff)) << "white glyph cores";

    // None of them overlap: panel, strip and fill (plain colour) share a call, then the sprite, then the text.
    EXPECT_EQ(renderer->drawCallsLastFrame(), 3);

    panel.setActive(false);
    frame = render();
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(panelRect.center().x, panelRect.center().y), Color32(0, 0, 0)))
        << "hidden widgets are not drawn";
}

TEST_F(PassRenderTest, AMaskedChildShowsOnlyInsideTheMask) {
    UiSystem ui(world);
    SceneObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // The mask covers x 170 to 370 and y 380 to 580. The green child spans y 530 to 630 and the
    // red one 730 to 830.
    SceneObject& list = widget(canvas, "List", {0, 0}, {200, 200});
    list.addComponent<Image>().setColor(Color::blue());
    list.addComponent<RectMask>();
    // Half inside, across the mask's top edge; and wholly above it.
    widget(list, "Straddling", {0, 100}, {200, 100}).addComponent<Image>().setColor(Color::green());
    widget(list, "Outside", {0, 300}, {200, 100}).addComponent<Image>().setColor(Color::red());

    const Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    const Rect mask = list.getComponent<RectLayout>()->screenRect();
    const float x = mask.center().x;
    // With yMax at 580 the samples are y 570 (green inside), 480 (the list's own blue), 590
    // (green, but cut) and 780 (the middle of the red child).
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(x, mask.yMax() - 10), Color32(0, 255, 0))) << "inside the mask";
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(x, mask.center().y), Color32(0, 0, 255)));
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(x, mask.yMax() + 10), Color32(0, 0, 0))) << "cut at the mask's edge";
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(x, mask.yMax() + 200), Color32(0, 0, 0))) << "wholly outside";
}

TEST_F(PassRenderTest, LinesAndParticlesShowTheirColoursInTheCamerasView) {
    SceneObject& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 0, -10});
    auto& camera = eye.addComponent<Camera>();
    camera.setClearColor(kClear);

    const Color magenta{1, 0, 1, 1};
    auto& line = world.createObject("Line").addComponent<LineRenderer>();
    line.setPoints({{-3, 0, 0}, {0, 0.5f, 0}, {3, 0, 0}});
    line.setWidths(0.4f, 0.4f);
    line.setColors(magenta, magenta);

    // Its two points lie 6 units apart and the texture spans them once, so x -1.5 falls at a
    // quarter of the texture and x 1.5 at three quarters.
    auto& striped = world.createObject("Striped").addComponent<LineRenderer>();
    striped.setPoints({{-3, -2, 0}, {3, -2, 0}});
    striped.setWidths(0.5f, 0.5f);
    striped.setTexture("Sprites/Halves");

    SceneObject& spark = world.createObject("Spark");
    spark.transform().setPosition({0, 2.5f, 0});
    auto& effect = spark.addComponent<ParticleEffect>();
    // One particle with no speed stays at the spark's position, and a lifetime of 10 keeps it
    // alive far beyond the 0.01 advanced below.
    ParticleEffect::Config config;
    config.count = 1;
    config.duration = 0;
    config.speedMin = config.speedMax = 0;
    config.lifetime = 10;
    config.size = 0.6f;
    config.color = {1, 1, 0, 1};
    config.seed = 1;
    effect.setConfig(config);
    effect.play();
    // No app loop runs here, so the test moves the effect's time on by hand before it looks for
    // the particle.
    effect.advance(0.01f);
    ASSERT_EQ(effect.particles().size(), 1u);

    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    // These points lie on the line's centre. It rises 0.5 over 3 units, so x -2 is at 1/6 and x -1
    // at 1/3, and on the way down x 1.5 is at 0.25.
    for (Vec3 p : {Vec3{-2, 1.0f / 6, 0}, Vec3{-1, 1.0f / 3, 0}, Vec3{0, 0.5f, 0}, Vec3{1.5f, 0.25f, 0}}) {
        const Vec3 s = camera.worldToScreenPoint(p);
        const Color32 seen = frame.pixelAtScreenPoint(s.x, s.y);
        EXPECT_TRUE(near(seen, Color32(magenta))) << "line at x " << p.x << " shows " << describe(seen);
    }
    // The line is at y 0.5 here and 0.4 wide, so y 1.2 is well above it, and still below the spark
    // at 2.5.
    const Vec3 off = camera.worldToScreenPoint({0, 1.2f, 0});
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(off.x, off.y), Color32(kClear))) << "nothing beside the line";

    const Vec3 sparkAt = camera.worldToScreenPoint(spark.transform().position());
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(sparkAt.x, sparkAt.y), Color32(255, 255, 0))) << "the particle";

    // Captures frame by reference, so after a new render the same call reads the new picture.
    auto stripeAt = [&](float x) {
        const Vec3 s = camera.worldToScreenPoint({x, -2, 0});
        return frame.pixelAtScreenPoint(s.x, s.y);
    };
    EXPECT_TRUE(near(stripeAt(-1.5f), kBlue)) << describe(stripeAt(-1.5f));
    EXPECT_TRUE(near(stripeAt(1.5f), kGreen));
    striped.setTextureOffset({0.5f, 0});
    frame = render();
    // The offset of 0.5 moves the left sample from 0.25 to 0.75, which is green. The right one
    // goes from 0.75 to 1.25, which wraps round to 0.25, which is blue.
    EXPECT_TRUE(near(stripeAt(-1.5f), kGreen)) << "the offset scrolls the texture along the line";
    EXPECT_TRUE(near(stripeAt(1.5f), kBlue));

    line.setEnabled(false);
    frame = render();
    const Vec3 mid = camera.worldToScreenPoint({0, 0.5f, 0});
    EXPECT_TRUE(near(frame.pixelAtScreenPoint(mid.x, mid.y), Color32(kClear))) << "disabled lines are not drawn";
}

TEST(RenderCommandsWindowedTest, ScreenshotWritesTheNextFrame) {
    if (!sharedWindow()) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    testing_support::HeadlessApp h;
    ASSERT_TRUE(h.started);
    // The app takes ownership of the renderer, which is built on the app's own world and
    // resources.
    h.app->addSystem(std::make_unique<GlRenderer>(h.app->world(), h.app->resources(), *sharedWindow()));
    ScriptDriver driver(*h.app);
    // The test does not make the shots folder, so the command has to.
    const auto file = h.assets.path() / "shots" / "start.png";
    const auto answer = driver.execute("screenshot " + file.string());
    // The fallback passed to value() is the opposite of what is expected, here and in the checks
    // below, so an answer that lacks the key fails the test.
    EXPECT_EQ(answer.value("ok", false), true) << answer.dump();
    EXPECT_EQ(answer.value("file", ""), file.string());
    auto png = loadBitmapFile(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, kWidth);
    EXPECT_EQ(h.app->clock().frameCount(), 1u) << "one frame was run for it";

    const auto stats = driver.execute("render stats");
    EXPECT_EQ(stats.value("ok", false), true);
    EXPECT_EQ(stats.value("drawsFrames", false), true);
    EXPECT_EQ(stats.value("drawCalls", -1), 0) << "an empty scene";

    // Below a file, where no folder can be made.
    const auto refused = driver.execute("screenshot " + (file / "shot.png").string());
    // start.png is a regular file by now, so it cannot serve as a folder. The command must report
    // this in its answer.
    EXPECT_EQ(refused.value("ok", true), false) << refused.dump();
}

} // namespace
