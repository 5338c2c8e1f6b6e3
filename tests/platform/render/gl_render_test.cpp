/*
 * Draws small scenes through the OpenGL renderer and checks pixels, draw call counts and saved
 * files, then checks how window events reach a listener. The drawing tests fill the fixture's
 * world, render a frame and read it where the camera projects an object, so projection and drawing
 * must agree. Screen points count y from the bottom, while bitmap rows and SDL mouse positions
 * count from the top, and several expected values depend on that flip. SetUp skips a test when
 * there is no window with a GL context.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gl_test_support.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace render_test;

// Allocations the system libraries keep to the end of the process: the software GL driver's (its worker threads
// hold the only pointers to some) and, under X11, the buffers of SDL's D-Bus connection.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\n"
           "leak:libdbus-1.so\n";
}

namespace {

// Colour of a cell of the test atlas (4 columns, 8 rows counted from the top of the image).
Color32 cellColor(int column, int rowFromTop) {
    // Red tells the column and green the row, in steps of 60 and 30, far above the tolerance of 3
    // used in comparisons. The largest values, 40 + 3 * 60 = 220 and 20 + 7 * 30 = 230, still fit
    // in a byte.
    return {static_cast<std::uint8_t>(40 + column * 60), static_cast<std::uint8_t>(20 + rowFromTop * 30), 200, 255};
}

// A 4x8 atlas of 8x8-pixel cells.
void writeAtlas(const std::filesystem::path& file) {
    Bitmap atlas{32, 64, std::vector<std::uint8_t>(32 * 64 * 4)};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Integer division turns a pixel into its cell: x = 9 belongs to column 1.
            Color32 c = cellColor(x / 8, y / 8);
            // Rows are stored one after another with four bytes per pixel, so pixel (9, 1) starts
            // at byte (32 + 9) * 4 = 164.
            std::size_t i = (static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4;
            atlas.rgba[i] = c.r;
            atlas.rgba[i + 1] = c.g;
            atlas.rgba[i + 2] = c.b;
            atlas.rgba[i + 3] = 255;
        }
    }
    ASSERT_TRUE(savePng(atlas, file));
}

// The cosine of the angle between the two colours taken as vectors. It compares the mix of
// channels and ignores brightness, so shading does not matter, nor that one side runs to 255 and
// the other to 1: (100, 50, 0) against (0.2, 0.1, 0) gives 1. Black has no direction and gives 0
// instead of a division by zero.
float similarity(Color32 a, Color b) {
    const float ar = a.r, ag = a.g, ab = a.b;
    const float dot = ar * b.r + ag * b.g + ab * b.b;
    const float la = std::sqrt(ar * ar + ag * ag + ab * ab), lb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
    return la > 0 && lb > 0 ? dot / (la * lb) : 0.0f;
}

// This file's checks allow a difference of 3 per channel.
bool close(Color32 a, Color32 b) {
    return render_test::near(a, b, 3);
}

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here returns from SetUp and keeps the test body from running. TearDown still
        // runs, so it has to cope with a null renderer.
        if (!sharedWindow()) {
            GTEST_SKIP() << "no OpenGL ES 3.0 context: run under `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen";
        }
        writeAtlas(assets.path() / "Textures" / "Atlas.png");
        renderer = std::make_unique<GlRenderer>(world, resources, *sharedWindow());
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        // Objects go while the renderer still exists, and the renderer goes before the world and
        // resources it was built from.
        world.clearAll();
        renderer.reset();
    }

    Camera& addCamera(Vec3 position, Vec3 target) {
        SceneObject& o = world.createObject("Main Camera");
        // The tag makes this the camera that Camera::main returns.
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        // Turns toward the target from the position set just before, so the two calls must keep
        // this order.
        o.transform().lookAt(target);
        auto& camera = o.addComponent<Camera>();
        // A known background lets tests tell an empty pixel from a drawn one.
        camera.setClearColor(kClear);
        return camera;
    }
    Light& addLight() {
        SceneObject& o = world.createObject("Light");
        o.transform().setEulerAngles({50, -30, 0});
        auto& light = o.addComponent<Light>();
        light.setIntensity(0.8f);
        return light;
    }
    // The material stays lit, so a pixel shows the colour changed by shading. Tests that compare
    // exact colours switch lit off on the returned renderer.
    MeshRenderer& addMesh(Vec3 position, Color color, MeshKind kind = MeshKind::Box, Vec3 size = Vec3::one()) {
        SceneObject& o = world.createObject("Mesh");
        o.transform().setPosition(position);
        auto& mesh = o.addComponent<MeshRenderer>();
        MeshShape shape;
        shape.kind = kind;
        shape.size = size;
        shape.segments = 8;
        mesh.setMesh(shape);
        mesh.setColor(color);
        return mesh;
    }
    Bitmap render() {
        auto frame = renderer->renderToBitmap(kWidth, kHeight);
        EXPECT_TRUE(frame);
        // A failed render is recorded above and returned as an empty bitmap, which the caller can
        // test with empty().
        return frame ? *frame : Bitmap{};
    }

    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    std::unique_ptr<GlRenderer> renderer;
};

TEST_F(GlRenderTest, LitBoxesAndTextShowWhereTheCameraProjectsThem) {
    Camera& camera = addCamera({0, 6, -8}, Vec3::zero());
    addLight();
    struct Box {
        Vec3 position;
        Color color;
        MeshKind kind;
    };
    const Box boxes[] = {{{-2, 0, 0}, {0.9f, 0.15f, 0.1f}, MeshKind::Box},
                         {{0, 0, 0}, {0.1f, 0.8f, 0.2f}, MeshKind::RoundedBox},
                         {{2, 0, 0}, {0.15f, 0.3f, 0.95f}, MeshKind::Box},
                         {{0, 0, 3}, {0.95f, 0.85f, 0.1f}, MeshKind::RoundedBox}};
    for (const auto& b : boxes) addMesh(b.position, b.color, b.kind);
    SceneObject& label = world.createObject("Label");
    label.transform().setPosition({0, 2.5f, 0});
    auto& text = label.addComponent<WorldText>();
    text.setText("合成 2048");
    text.setFontSize(0.9f);
    text.setFaceCamera(true);

    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    // Four boxes of two shapes take two calls, because boxes that differ only in colour and
    // position share one.
    EXPECT_EQ(renderer->drawCallsLastFrame(), 3) << "box, rounded box, then all glyphs";

    std::set<std::uint32_t> colours;
    for (int y = 0; y < frame.height; y += 4) {
        for (int x = 0; x < frame.width; x += 4) {
            Color32 c = frame.pixel(x, y);
            // Packs the three channels into one number, so (1, 2, 3) becomes 66051 and the set
            // counts distinct colours.
            colours.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the frame is not uniform";
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(2, 2), Color32(kClear))) << "background is the clear colour";

    for (const auto& b : boxes) {
        // The projected centre falls inside the box's outline, so the pixel there shows its
        // surface.
        const Vec3 screen = camera.worldToScreenPoint(b.position);
        const Color32 seen = frame.pixelAtScreenPoint(screen.x, screen.y);
        EXPECT_GT(similarity(seen, b.color), 0.97f) << "box at x " << b.position.x << " z " << b.position.z << " shows "
                                                    << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
        // The share of the unlit colour that is left after shading. A colour summing to 1.1 would
        // give 280.5 at full strength, so a pixel summing to 140 has a brightness of about 0.5.
        const float brightness = (seen.r + seen.g + seen.b) / (255.0f * (b.color.r + b.color.g + b.color.b));
        EXPECT_GT(brightness, 0.35f) << "lit by ambient at least";
        EXPECT_LT(brightness, 1.3f);
    }

    // The white glyphs appear around the label's projection.
    const Vec3 at = camera.worldToScreenPoint(label.transform().position());
    int white = 0;
    for (int dy = -40; dy <= 40; ++dy) {
        for (int dx = -150; dx <= 150; ++dx) {
            Color32 c = frame.pixelAtScreenPoint(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy));
            // All three channels must be high. Each box colour has at least one low channel, so
            // the boxes do not count as text.
            if (c.r > 220 && c.g > 220 && c.b > 220) ++white;
        }
    }
    EXPECT_GT(white, 200) << "text pixels near the label";
}

TEST_F(GlRenderTest, SharedGeometryAndTextureDrawInstancedInOneCall) {
    addCamera({0, 20, -20}, Vec3::zero());
    addLight();
    struct Case {
        const char* label;
        std::function<void()> add;
        int drawCalls;
    };
    int added = 0;
    auto boxes = [&](int n, const std::string& texture) {
        // The position follows added, which runs on between calls, so the first textured box is
        // number 40 and lands at x = -5, z = 4, clear of the earlier ones. Colour and offset
        // follow i and vary inside one batch without splitting it.
        for (int i = 0; i < n; ++i, ++added) {
            auto& m = addMesh({static_cast<float>(added % 10) - 5, 0, static_cast<float>(added / 10)},
                              {0.1f * static_cast<float>(i % 10), 0.5f, 0.5f});
            m.setTexture(texture);
            m.setTextureOffset({0.25f * static_cast<float>(i % 4), 0});
        }
    };
    // The cases build on each other: objects stay in the world, and each count is for the whole
    // scene so far. Changing their order changes the numbers.
    const Case cases[] = {
        {"forty boxes of different colours and offsets", [&] { boxes(40, ""); }, 1},
        {"textured boxes are another batch", [&] { boxes(5, "Textures/Atlas"); }, 2},
        {"another shape",
         [&] {
             addMesh({0, 0, -3}, Color::red(), MeshKind::Sphere);
         },
         3},
        {"transparent objects sort separately",
         [&] {
             // These have the same shape as the forty plain boxes and no texture either, yet they
             // need a call of their own. The two of them share it.
             addMesh({0, 1, -3}, {1, 1, 1, 0.5f}).material().transparent = true;
             addMesh({0, 1, -4}, {1, 1, 1, 0.5f}).material().transparent = true;
         },
         4},
    };
    for (const auto& c : cases) {
        c.add();
        render();
        EXPECT_EQ(renderer->drawCallsLastFrame(), c.drawCalls) << c.label;
    }
    // 40 plain boxes, 5 textured, 1 sphere and 2 transparent boxes.
    EXPECT_EQ(renderer->statsLastFrame().instances, 48);
}

TEST_F(GlRenderTest, TilingAndOffsetPickOneCellOfTheAtlas) {
    Camera& camera = addCamera({0, 0, -2}, Vec3::zero());
    auto& quad = addMesh(Vec3::zero(), Color::white(), MeshKind::Quad, {2, 2, 1});
    // Without lighting and with a white material the pixel is the texture's own colour.
    quad.material().lit = false;
    quad.setTexture("Textures/Atlas");
    // One column of four and one row of eight, so the quad is filled by a single cell.
    quad.material().textureTiling = {0.25f, 0.125f};
    struct Case {
        int column;
        int rowFromBottom;
    };
    for (const Case c : {Case{0, 0}, Case{2, 7}, Case{3, 5}}) {
        // Column 2, row 7 gives the offset (0.5, 0.875), the top row of the image. That is row 0
        // counted from the top, hence the 7 - rowFromBottom below and the expected colour (160,
        // 20, 200).
        quad.setTextureOffset({0.25f * static_cast<float>(c.column), 0.125f * static_cast<float>(c.rowFromBottom)});
        Bitmap frame = render();
        const Vec3 centre = camera.worldToScreenPoint(Vec3::zero());
        EXPECT_TRUE(close(frame.pixelAtScreenPoint(centre.x, centre.y), cellColor(c.column, 7 - c.rowFromBottom)))
            << "cell " << c.column << "," << c.rowFromBottom << " (offset origin at the image's bottom-left)";
    }
}

TEST_F(GlRenderTest, MissingTextureDrawsWhiteWithOneWarning) {
    Camera& camera = addCamera({0, 0, -3}, Vec3::zero());
    auto& box = addMesh(Vec3::zero(), Color::white());
    box.material().lit = false;
    box.setTexture("Textures/Nowhere");
    log::clearRecent();
    Bitmap frame;
    // Three frames, because a renderer that forgot the failed lookup would warn again in each one.
    for (int i = 0; i < 3; ++i) frame = render();
    int warnings = 0;
    for (const auto& line : log::recent(100))
        warnings += line.text.find("Textures/Nowhere") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    const Vec3 centre = camera.worldToScreenPoint(Vec3::zero());
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(centre.x, centre.y), Color32(255, 255, 255)));
}

TEST_F(GlRenderTest, ATextureFromABundleIsDrawnWhileTheBundleIsLoaded) {
    // An opaque red 2x2 image. It lies inside the bundle's folder, so Textures/Skin resolves to it
    // only while Skins is loaded.
    ASSERT_TRUE(
        savePng(Bitmap{2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}},
                assets.path() / "Bundles/Skins/Textures/Skin.png"));
    Camera& camera = addCamera({0, 0, -3}, Vec3::zero());
    auto& box = addMesh(Vec3::zero(), Color::white());
    box.material().lit = false;
    box.setTexture("Textures/Skin");
    const Vec3 centre = camera.worldToScreenPoint(Vec3::zero());
    // Draws a new frame on each call, so every check sees the bundles as they are at that moment.
    auto centreColour = [&] { return render().pixelAtScreenPoint(centre.x, centre.y); };

    EXPECT_TRUE(close(centreColour(), Color32(255, 255, 255))) << "missing: white";
    // The frame just drawn has already looked for this texture and missed. Loading the bundle must
    // make the renderer forget that result.
    ASSERT_TRUE(resources.loadBundle("Skins"));
    EXPECT_TRUE(close(centreColour(), Color32(255, 0, 0))) << "looked up again once the bundle is there";
    ASSERT_TRUE(resources.releaseBundle("Skins"));
    EXPECT_TRUE(close(centreColour(), Color32(255, 255, 255))) << "gone with its bundle";
}

TEST_F(GlRenderTest, CamerasDrawOnlyTheirLayersInTheirViewport) {
    Camera& camera = addCamera({0, 0, -3}, Vec3::zero());
    camera.setViewport({0, 0}, {0.5f, 1});
    auto& box = addMesh(Vec3::zero(), Color::red());
    box.material().lit = false;
    // Taken before any frame is drawn, so it relies on the camera's starting target being as wide
    // as the rendered bitmap. The left half of the frame has its centre at a quarter of the width.
    const Vec3 centre = camera.worldToScreenPoint(Vec3::zero());
    EXPECT_NEAR(centre.x, kWidth / 4.0f, 0.01f);

    Bitmap frame = render();
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(centre.x, centre.y), Color32(255, 0, 0)));
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(kWidth * 0.75f, centre.y), Color32(kClear)))
        << "outside the viewport: the first camera's background";

    box.object().setLayer(5);
    // A mask of every layer except 5, the one the box has just moved to. The box stays where it
    // was, so background at its centre means it was left out.
    camera.setCullingMask(~(1u << 5));
    frame = render();
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(centre.x, centre.y), Color32(kClear)));
}

// A shaken camera's viewport reaches past the frame's left edge: the view keeps the projection of the whole rect,
// so what it shows moves left, and the part off the frame is not drawn.
TEST_F(GlRenderTest, AViewportPastTheEdgeMovesTheView) {
    Camera& camera = addCamera({0, 0, -3}, Vec3::zero());
    // The rect runs from -0.5 to 1.0 of the width, so its centre is at 0.25. Cutting the rect to
    // the frame before projecting would put the box at 0.5 instead.
    camera.setViewport({-0.5f, 0}, {1.5f, 1});
    auto& box = addMesh(Vec3::zero(), Color::red());
    box.material().lit = false;
    const Vec3 centre = camera.worldToScreenPoint(Vec3::zero());
    EXPECT_NEAR(centre.x, kWidth / 4.0f, 0.01f);
    Bitmap frame = render();
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(centre.x, centre.y), Color32(255, 0, 0)));
    // Inside the viewport but to the right of the box, so the background must reach here too.
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(kWidth * 0.9f, centre.y), Color32(kClear)));
}

// A stand-in for the 2D layer and for a 3D effect pass.
class TestPass final : public RenderPass {
public:
    TestPass(RenderStage stage, std::function<void(RenderContext&)> draw) : stage_(stage), draw_(std::move(draw)) {}
    RenderStage stage() const override { return stage_; }
    void render(RenderContext& context) override { draw_(context); }

private:
    RenderStage stage_;
    std::function<void(RenderContext&)> draw_;
};

TEST_F(GlRenderTest, PassesDrawQuadsTextAndMeshesAtTheirStage) {
    Camera& camera = addCamera({0, 0, -5}, Vec3::zero());
    const Color cyan{0, 1, 1, 1};
    // The renderer keeps the pass until TearDown, but the lambda refers to locals of this test, so
    // frames may be drawn only before the body ends.
    renderer->addPass(std::make_unique<TestPass>(RenderStage::Opaque, [&](RenderContext& c) {
        // An opaque pass runs for a camera and gets it from the context. A failed ASSERT returns
        // from the lambda alone, not from the test.
        ASSERT_EQ(c.camera(), &camera);
        Material m;
        m.color = cyan;
        m.lit = false;
        MeshShape shape;
        c.drawMesh(shape, Mat4::translation({1, 0, 0}), m);
    }));
    renderer->addPass(std::make_unique<TestPass>(RenderStage::Overlay, [&](RenderContext& c) {
        // The overlay belongs to no camera, and its coordinates are pixels of the frame.
        EXPECT_EQ(c.camera(), nullptr);
        c.drawRect({10, 10}, {60, 40}, Color::red());
        c.drawRect({10, 40}, {60, 60}, Color::green());
        // Without fonts no text is drawn, and the checks for white pixels and for three draw calls
        // fail.
        if (FontAtlas* fonts = c.fonts()) {
            TextStyle style;
            style.fontSize = 40;
            style.color = Color::white();
            c.drawText(fonts->layout("2048", style), Mat4::translation({300, 900, 0}));
        }
    }));
    Bitmap frame = render();
    // Overlay pixels have their origin at the bottom-left.
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(35, 20), Color32(255, 0, 0)));
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(35, 50), Color32(0, 255, 0)));
    const Vec3 mesh = camera.worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(close(frame.pixelAtScreenPoint(mesh.x, mesh.y), Color32(cyan)));
    int white = 0;
    // A strip of 120 by 50 pixels to the right of the text's point and below it, since y grows
    // upwards and the text hangs down from 900.
    for (int x = 300; x < 420; ++x) {
        for (int y = 850; y < 900; ++y)
            white += frame.pixelAtScreenPoint(static_cast<float>(x), static_cast<float>(y)).r > 200;
    }
    EXPECT_GT(white, 100) << "overlay text below y 900 (upper-left aligned at the point)";
    EXPECT_EQ(renderer->drawCallsLastFrame(), 3) << "mesh, both rects in one batch, the text";
}

TEST_F(GlRenderTest, ScreenshotWritesTheNextWindowFrame) {
    addCamera({0, 6, -8}, Vec3::zero());
    addLight();
    addMesh(Vec3::zero(), Color::red());
    const auto file = assets.path() / "shots" / "frame.png";
    // Empty means the callback has not run yet, which the check right after the request depends
    // on.
    std::optional<bool> written;
    renderer->requestScreenshot(file, [&](bool ok) { written = ok; });
    EXPECT_FALSE(written) << "only when a frame is drawn";
    // Draws to the window, unlike render(), so the saved picture has the window's size and not
    // kWidth by kHeight.
    renderer->onRender();
    ASSERT_TRUE(written);
    EXPECT_TRUE(*written);
    // Reads the file back from disk. The test never creates the shots folder, so saving has to do
    // it.
    auto png = loadBitmapFile(file);
    ASSERT_TRUE(png);
    const Vec2 size = renderer->screenSize();
    EXPECT_EQ(png->width, static_cast<int>(size.x));
    EXPECT_EQ(png->height, static_cast<int>(size.y));
    EXPECT_TRUE(close(png->pixelAtScreenPoint(1, 1), Color32(kClear)));
    const Vec3 centre = Camera::main(world)->worldToScreenPoint(Vec3::zero());
    // The box is lit, so its red is only given a lower bound.
    EXPECT_GT(png->pixelAtScreenPoint(centre.x, centre.y).r, 150) << "the red box";
}

} // namespace

namespace {

// Turns every callback into a line of text, so one comparison of vectors checks the kind, the
// values and the order of all events.
struct EventLog final : WindowListener {
    std::vector<std::string> lines;
    void onPointerDown(Vec2 p, int button) override { add("down", p, button); }
    void onPointerUp(Vec2 p, int button) override { add("up", p, button); }
    // A move has no button. The 0 keeps its line in the same format as the others.
    void onPointerMove(Vec2 p) override { add("move", p, 0); }
    void onKeyDown(std::string_view name, bool repeat) override {
        lines.push_back("key " + std::string(name) + (repeat ? " repeat" : ""));
    }
    void onKeyUp(std::string_view name) override { lines.push_back("keyup " + std::string(name)); }
    void onTextInput(std::string_view text) override { lines.push_back("text " + std::string(text)); }
    void onQuit() override { lines.push_back("quit"); }
    void add(const char* what, Vec2 p, int button) {
        // Whole floats print without a fraction, so 20.0 gives "20", as the expected lines assume.
        lines.push_back(fmt::format("{} {} {} {}", what, p.x, p.y, button));
    }
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events keep x and y in different members, so the
    // member must match the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    // Everything else stays zero, including the repeat flag, so the listener sees a first press.
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(GlRenderTest, WindowEventsReachTheListenerWithYUp) {
    SDL_PumpEvents();
    // Pumping first moves waiting system events into the queue and flushing then empties it, so
    // only the events pushed below are logged.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL counts mouse rows from the top. Row 0 must arrive as y = height - 1, and row height - 1
    // as y = 0.
    const float height = sharedWindow()->drawableSize().y;
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 0);
    pushMouse(SDL_MOUSEMOTION, 20, static_cast<int>(height) - 1);
    pushMouse(SDL_MOUSEBUTTONUP, 20, static_cast<int>(height) - 1);
    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYUP, SDLK_a);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text field of the event is a fixed array. snprintf keeps to its size and ends the string
    // with a zero.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "合");
    SDL_PushEvent(&text);
    // This one key press accounts for the last two expected lines: the key itself, then a quit.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EventLog log;
    sharedWindow()->pollEvents(&log);
    const std::vector<std::string> expected{fmt::format("down 10 {} 1", height - 1),
                                            "move 20 0 0",
                                            "up 20 0 1",
                                            "key A",
                                            "keyup A",
                                            "text 合",
                                            "key Escape",
                                            "quit"};
    EXPECT_EQ(log.lines, expected) << "the top row of pixels is y = height - 1";
    EXPECT_TRUE(sharedWindow()->quitRequested());
}

} // namespace

TEST_F(GlRenderTest, ABlockShadowsTheFloorBesideItOnlyWhileTheLightCastsShadows) {
    Camera& camera = addCamera({0, 9, -7}, Vec3::zero());
    Light& light = addLight();
    light.setShadows(LightShadows::Soft);
    light.setShadowStrength(0.8f);
    addMesh({0, 0, 0}, {0.8f, 0.8f, 0.8f}, MeshKind::Plane, {12, 1, 12});
    // Two units high and centred at y = 1, so the block stands on the floor and covers 0.5 to each
    // side of the origin.
    addMesh({0, 1, 0}, {0.9f, 0.3f, 0.1f}, MeshKind::Box, {1, 2, 1});
    // Where the light's ray past the upper part of the block meets the floor.
    const Vec3 toward = light.transform().rotation() * Vec3::forward();
    // Starts inside the block at height 1.6, below its top at 2, and follows the light down to y =
    // 0. With the light pitched at 50 degrees it drops about 0.77 per unit, so it travels about
    // 2.1 units and lands about 1.3 from the block's centre.
    const Vec3 shaded = Vec3{0, 1.6f, 0} + toward * (-1.6f / toward.y);
    ASSERT_GT(std::hypot(shaded.x, shaded.z), 0.6f) << "the sample must lie beside the block";
    // The same point mirrored through the block's centre: the same floor at the same distance, but
    // on the side facing the light.
    const Vec3 lit{-shaded.x, 0, -shaded.z};
    // The channels are bytes, but they are added as int, so the sum can reach 765 without
    // wrapping.
    auto brightness = [](Color32 c) { return c.r + c.g + c.b; };

    Bitmap withShadows = render();
    const Vec3 s = camera.worldToScreenPoint(shaded), l = camera.worldToScreenPoint(lit);
    const int inShadow = brightness(withShadows.pixelAtScreenPoint(s.x, s.y));
    const int inLight = brightness(withShadows.pixelAtScreenPoint(l.x, l.y));
    // The two spots are compared with each other, so the check does not depend on how bright the
    // light is.
    EXPECT_LT(inShadow, inLight * 0.8f) << "floor beside the block " << inShadow << ", across from it " << inLight;

    light.setShadows(LightShadows::None);
    Bitmap without = render();
    // The same pixel as before with only the shadows switched off. It must brighten, which shows
    // that the dark spot was a shadow and not the floor's own shading.
    EXPECT_GT(brightness(without.pixelAtScreenPoint(s.x, s.y)), inShadow * 1.15f) << "no shadow without shadows";
}

TEST_F(GlRenderTest, EdgesAreSmoothedUnlessAntialiasingIsOff) {
    // Almost straight above. Looking exactly down would make the view direction parallel to the up
    // axis and leave the camera's roll undefined.
    addCamera({0, 10, 0.01f}, Vec3::zero());
    MeshRenderer& block = addMesh({0, 0, 0}, {1, 1, 1}, MeshKind::Box, {4, 0.2f, 4});
    // Unlit, the block is plain white, so a pixel that is neither white nor the clear colour can
    // only be a blend at an edge.
    block.material().lit = false;
    block.transform().setEulerAngles({0, 17, 0}); // slanted edges cross many pixels
    auto intermediate = [&] {
        Bitmap frame = render();
        int count = 0;
        // Every third row gives enough edge pixels for the comparison.
        for (int y = 0; y < frame.height; y += 3) {
            for (int x = 0; x < frame.width; ++x) {
                const Color32 c = frame.pixel(x, y);
                // A tolerance of 6 per channel keeps small rounding differences from counting as
                // blends.
                if (!render_test::near(c, Color32(kClear), 6) && !render_test::near(c, Color32(Color{1, 1, 1, 1}), 6))
                    ++count;
            }
        }
        return count;
    };
    const int smoothed = intermediate();
    renderer->setAntialiasing(false);
    const int stepped = intermediate();
    renderer->setAntialiasing(true);
    EXPECT_GT(smoothed, 100) << "an edge pixel shows a blend of the block and the background";
    // Compared with the smoothed count and not with zero, so a few stray blended pixels do not
    // fail the test.
    EXPECT_LT(stepped, smoothed / 4) << "without antialiasing the edge is stepped";
}
