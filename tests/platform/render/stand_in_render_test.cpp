/*
 * Renders skeleton players through the real GL renderer, where a sprite or a text label stands in
 * for the animation, and reads back pixels to see what was drawn. The fixture builds a small world
 * of canvases, widgets and a camera, each test adds players or images to it, and points or whole
 * rects of the frame are compared with solid colours. The last two tests need no GL: one checks
 * the texture sizes kept by the headless renderer, the other the pulse computed from a playing
 * animation.
 */
#include <gtest/gtest.h>

#include <set>

#include "gl_test_support.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/image/image_decode.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/skeleton_stand_in.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace render_test;

namespace {

// The colours lie much further apart than the tolerance of near, so one sample tells which object
// is on top. Black is what the frames without a camera show where nothing is drawn.
const Color32 kRed{230, 30, 30}, kBlue{20, 40, 230}, kGreen{30, 220, 60}, kBlack{0, 0, 0};

// Four bytes per pixel with full alpha, so a 3 x 2 picture has 24 bytes.
std::vector<std::uint8_t> solid(int width, int height, Color32 c) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {c.r, c.g, c.b, 255});
    return out;
}

// The tests fill a look with a sprite name first and a label second, leaving one of them empty.
// Adding the skin does not choose it, so it is set by name afterwards.
SkeletonPlayer& addPlayer(SceneObject& object, SkinLook look) {
    auto& player = object.addComponent<SkeletonPlayer>();
    player.addSkin("look", std::move(look));
    player.setSkin("look");
    return player;
}

// Gives each test its own world, resources and renderer on the window shared by the whole program.
// The renderer is declared last because it is built from the two others, and members are destroyed
// in reverse order.
class StandInRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body. TearDown still runs, with the renderer pointer
        // empty, which reset accepts.
        if (!sharedWindow())
            GTEST_SKIP() << "no OpenGL ES 3.0 context: run under `xvfb-run -a` or with SDL_VIDEODRIVER=offscreen";
        // Twice as wide as high, so that a square rect shows bands beside it.
        ASSERT_TRUE(savePng(Bitmap{40, 20, solid(40, 20, kRed)}, assets.path() / "Sprites" / "Wide.png"));
        // Created after the picture has been written, so the file is there before anything can ask
        // for it.
        renderer = std::make_unique<GlRenderer>(world, resources, *sharedWindow());
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        // The objects go first, while the renderer that drew them still exists.
        world.clearAll();
        renderer.reset();
    }

    SceneObject& canvas() {
        SceneObject& o = world.createObject("Canvas");
        o.addComponent<Canvas>();
        return o;
    }
    // Widgets are placed by an offset from their parent, with y upwards; the tests find their
    // pixels through centreOf and not through these numbers.
    SceneObject& widget(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
        SceneObject& o = world.createObject(name, &parent);
        auto& layout = o.addComponent<RectLayout>();
        layout.setSizeDelta(size);
        layout.setAnchoredPosition(position);
        return o;
    }
    Camera& camera() {
        // Ten units in front of the origin, so objects at z = 0 are in view. The clear colour
        // differs from black, which lets a test tell the background of a scene from a frame with
        // no camera.
        SceneObject& eye = world.createObject("Camera");
        eye.transform().setPosition({0, 0, -10});
        auto& c = eye.addComponent<Camera>();
        c.setClearColor(kClear);
        return c;
    }
    Bitmap render() {
        auto frame = renderer->renderToBitmap(kWidth, kHeight);
        // EXPECT cannot end the test from a function that returns a value. An empty bitmap is
        // returned on failure, and callers assert that the frame is not empty before reading
        // pixels.
        EXPECT_TRUE(frame);
        return frame ? *frame : Bitmap{};
    }
    static Color32 at(const Bitmap& frame, Vec2 p) { return frame.pixelAtScreenPoint(p.x, p.y); }
    static Vec2 centreOf(const SceneObject& o) { return o.getComponent<RectLayout>()->screenRect().center(); }

    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    std::unique_ptr<GlRenderer> renderer;
};

TEST_F(StandInRenderTest, UiPlayersShowTheirSkinInTheirRect) {
    UiSystem ui(world);
    SceneObject& root = canvas();
    SceneObject& sprite = widget(root, "Sprite", {0, 250}, {200, 200});
    addPlayer(sprite, {"Sprites/Wide", ""});
    SceneObject& label = widget(root, "Label", {0, 0}, {300, 120});
    addPlayer(label, {"", "Cat"});
    SceneObject& hidden = widget(root, "Hidden", {0, -200}, {200, 200});
    addPlayer(hidden, {"Sprites/Wide", ""});
    hidden.setActive(false);
    SceneObject& bare = widget(root, "Bare", {0, -350}, {100, 100});
    bare.addComponent<SkeletonPlayer>();

    const Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    const Vec2 c = centreOf(sprite);
    EXPECT_TRUE(near(at(frame, c), kRed)) << describe(at(frame, c));
    // The 40 x 20 sprite fits the 200 x 200 rect as 200 x 100, reaching 100 to each side and 50 up
    // and down. The offset (95, 45) is just within that, and 75 above or below the centre is
    // outside.
    EXPECT_TRUE(near(at(frame, c + Vec2{95, 45}), kRed)) << "the sprite spans the rect's width";
    EXPECT_TRUE(near(at(frame, c + Vec2{0, 75}), kBlack)) << "and keeps its aspect: nothing above it";
    EXPECT_TRUE(near(at(frame, c - Vec2{0, 75}), kBlack)) << "nor below";

    // Flat text on a plain background would give two colours; more than two means that blended
    // glyph edges were met as well.
    EXPECT_GT(colours(frame, label.getComponent<RectLayout>()->screenRect()).size(), 2u) << "the label's glyphs";
    EXPECT_TRUE(near(at(frame, centreOf(hidden)), kBlack)) << "hidden players draw nothing";
    // Comparing the whole set means that every sampled pixel is black, not just the centre.
    EXPECT_EQ(colours(frame, bare.getComponent<RectLayout>()->screenRect()), std::set<std::uint32_t>{0})
        << "a player without a skin draws nothing";
}

TEST_F(StandInRenderTest, UiPlayerDrawsAfterItsOwnGraphicAndBelowWhatFollows) {
    UiSystem ui(world);
    SceneObject& root = canvas();
    SceneObject& card = widget(root, "Card", {0, 0}, {200, 200});
    card.addComponent<Image>().setColor(Color(kBlue));
    addPlayer(card, {"Sprites/Wide", ""});
    // The badge and the cover both lie over the red band of the card's sprite, 60 to the right and
    // 80 to the left of its centre. Either would show red if it were drawn too early.
    SceneObject& badge = widget(card, "Badge", {60, 0}, {40, 40});
    badge.addComponent<Image>().setColor(Color(kGreen));
    SceneObject& cover = widget(root, "Cover", {-80, 0}, {40, 40});
    cover.addComponent<Image>().setColor(Color(kBlue));

    const Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    const Vec2 c = centreOf(card);
    EXPECT_TRUE(near(at(frame, c), kRed)) << "over its own image: " << describe(at(frame, c));
    // The sprite covers 50 above and below the centre, so at 80 only the blue image of the same
    // object is left.
    EXPECT_TRUE(near(at(frame, c + Vec2{0, 80}), kBlue)) << "its own image shows beside the sprite";
    EXPECT_TRUE(near(at(frame, centreOf(badge)), kGreen)) << "children draw above it";
    EXPECT_TRUE(near(at(frame, centreOf(cover)), kBlue)) << "later siblings draw above it";
}

TEST_F(StandInRenderTest, ScenePlayersFaceTheCameraOneUnitHighTimesTheirScale) {
    Camera& view = camera();
    SceneObject& cat = world.createObject("Cat");
    cat.transform().setPosition({-2, 0, 0});
    addPlayer(cat, {"Sprites/Wide", ""});
    SceneObject& named = world.createObject("Named");
    named.transform().setPosition({2, 0, 0});
    addPlayer(named, {"", "Cat"});

    // Takes the sample points through the same camera that renders the frame, so the test needs no
    // knowledge of the field of view.
    auto screen = [&](Vec3 p) {
        const Vec3 s = view.worldToScreenPoint(p);
        return Vec2{s.x, s.y};
    };
    // Points of the sprite's quad and just above it, named outside the checks (macros split braced lists).
    const Vec2 catCentre = screen({-2, 0, 0}), catEdge = screen({-2.9f, 0.4f, 0}), aboveCat = screen({-2, 0.7f, 0});
    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    // The 2:1 sprite is one unit high and two wide around x = -2, so it spans -3 to -1 and -0.5 to
    // 0.5. The point (-2.9, 0.4) is inside and (-2, 0.7) is above it.
    EXPECT_TRUE(near(at(frame, catCentre), kRed)) << describe(at(frame, catCentre));
    EXPECT_TRUE(near(at(frame, catEdge), kRed)) << "two units wide, as the sprite keeps its aspect";
    EXPECT_TRUE(near(at(frame, aboveCat), Color32(kClear))) << "one unit high";
    const Vec2 labelMin = screen({1.2f, -0.5f, 0}), labelMax = screen({2.8f, 0.5f, 0});
    EXPECT_GT(colours(frame, Rect::fromMinMax(labelMin, labelMax)).size(), 2u) << "the label's glyphs";

    // Doubling the height moves the top edge from 0.5 to 1, which now covers the point at 0.7.
    cat.transform().setLocalScale({1, 2, 1});
    frame = render();
    EXPECT_TRUE(near(at(frame, aboveCat), kRed)) << "scaled up";

    // Two different ways to hide a player: the whole object is switched off for one, and just the
    // component for the other.
    cat.setActive(false);
    named.getComponent<SkeletonPlayer>()->setEnabled(false);
    frame = render();
    // Wide enough for both players and for the doubled height of the first, so a leftover of
    // either would add a second colour.
    const Rect both = Rect::fromMinMax(screen({-3.1f, -1.5f, 0}), screen({3.1f, 1.5f, 0}));
    EXPECT_EQ(colours(frame, both), std::set<std::uint32_t>{packed(Color32(kClear))})
        << "hidden objects and disabled players draw nothing";
}

TEST_F(StandInRenderTest, AddedTexturesDrawAheadOfFilesAndCanBeReplaced) {
    UiSystem ui(world);
    SceneObject& root = canvas();
    SceneObject& picture = widget(root, "Picture", {0, 0}, {100, 100});
    picture.addComponent<Image>().setSprite("Downloads/avatar");
    SceneObject& overridden = widget(root, "Overridden", {0, 200}, {100, 100});
    overridden.addComponent<Image>().setSprite("Sprites/Wide");

    // No file has this name in the temporary folder, so green can come only from the added pixels.
    ASSERT_TRUE(renderer->addTexture("Downloads/avatar", 3, 2, solid(3, 2, kGreen)));
    Bitmap frame = render();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(near(at(frame, centreOf(picture)), kGreen)) << describe(at(frame, centreOf(picture)));
    EXPECT_TRUE(near(at(frame, centreOf(overridden)), kRed)) << "the file, before anything is added";
    EXPECT_EQ(renderer->textureSize("Downloads/avatar"), Vec2(3, 2));

    // Both names were already drawn in the first frame. The new pictures must therefore displace
    // textures in use, and the changed sizes show that the size is replaced along with the pixels.
    ASSERT_TRUE(renderer->addTexture("Sprites/Wide", DecodedImage{2, 2, solid(2, 2, kBlue)}));
    ASSERT_TRUE(renderer->addTexture("Downloads/avatar", 5, 7, solid(5, 7, kRed)));
    frame = render();
    EXPECT_TRUE(near(at(frame, centreOf(overridden)), kBlue)) << "an added texture wins over the file";
    EXPECT_TRUE(near(at(frame, centreOf(picture)), kRed)) << "adding again replaces what is drawn";
    EXPECT_EQ(renderer->textureSize("Downloads/avatar"), Vec2(5, 7));
    EXPECT_EQ(renderer->textureSize("Sprites/Wide"), Vec2(2, 2));
}

// Headless: only the sizes are kept, so that layout of native sizes works the same.
TEST(AddedTextureTest, HeadlessRendererKeepsTheSizeAndRefusesBadPictures) {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    NullRenderer renderer(world, resources);
    // Asked before anything is added on purpose: this miss must not hide the texture that is added
    // next.
    EXPECT_FALSE(renderer.textureSize("Downloads/avatar"));
    // The pixels are zeros, which is enough here because only the size is looked at. The byte
    // count still has to be 4 x 3 pixels of 4 bytes.
    ASSERT_TRUE(renderer.addTexture("Downloads/avatar", DecodedImage{4, 3, std::vector<std::uint8_t>(4 * 3 * 4)}));
    EXPECT_EQ(renderer.textureSize("Downloads/avatar"), Vec2(4, 3)) << "known after a miss was cached";

    struct Case {
        const char* what;
        std::string name;
        int width, height;
        std::size_t bytes;
    };
    // A 2 x 2 picture needs exactly 16 bytes, so 15 and 20 are both refused. The oversized row has
    // the right number of bytes for its size, which leaves the side length as the only reason to
    // refuse it.
    const Case refused[] = {
        {"no name", "", 2, 2, 16},
        {"no width", "Downloads/avatar", 0, 2, 0},
        {"negative height", "Downloads/avatar", 2, -2, 16},
        {"too few bytes", "Downloads/avatar", 2, 2, 15},
        {"too many bytes", "Downloads/avatar", 2, 2, 20},
        {"larger than a picture may be", "Downloads/avatar", kMaxImageSide + 1, 1, (kMaxImageSide + 1) * 4u},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(renderer.addTexture(c.name, c.width, c.height, std::vector<std::uint8_t>(c.bytes))) << c.what;
        // A refused picture must leave the earlier entry alone, so the size is read again after
        // each row.
        EXPECT_EQ(renderer.textureSize("Downloads/avatar"), Vec2(4, 3)) << c.what << " keeps the texture before";
    }
}

// The expected lowest value is 1 - kStandInPulse, reached half way through a cycle, with 1 at both
// ends.
TEST(StandInPulseTest, DipsMidCycleOnlyWhileAnAnimationPlays) {
    World world;
    SkeletonPlayer& player = addPlayer(world.createObject("Cat"), {"", "Cat"});
    player.defineAnimation("idle", 2.0f);
    player.defineAnimation("jump", 1.0f);
    EXPECT_FLOAT_EQ(standInPulse(player), 1.0f) << "nothing playing";
    player.setAnimation(0, "idle", true);
    EXPECT_FLOAT_EQ(standInPulse(player), 1.0f) << "at the start of the cycle";
    // One second into an animation of two is the middle of its cycle.
    player.advance(1.0f);
    EXPECT_NEAR(standInPulse(player), 1.0f - kStandInPulse, 1e-5f) << "half way";
    // The time played is now 3 seconds; taken modulo the 2 second cycle that is 1 again, the same
    // point of the dip.
    player.advance(2.0f);
    EXPECT_NEAR(standInPulse(player), 1.0f - kStandInPulse, 1e-5f) << "half way through the next cycle";
    player.setAnimation(0, "jump", false);
    // Half a second past the end of an animation that does not loop. Wrapped around, it would be
    // at the middle and dip, so a result of 1 shows that it stays at its end.
    player.advance(1.5f);
    EXPECT_FLOAT_EQ(standInPulse(player), 1.0f) << "a clamped animation that ended";
}

} // namespace
