/*
 * Pins down how canvas scale, anchors, pivots and Transforms combine into a rect's place on the
 * screen. The tests put RectLayout objects under a canvas and compare screenRect(), canvasRect()
 * and rect() with worked-out numbers. Rects can be read straight after a change, while an object's
 * Transform is read only once ui.layout() has written the place into it. Influence runs both ways:
 * layout sets the Transform, and a moved Transform changes the anchored position.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;

namespace {

// Compares with a tolerance, since scaling by 1.5 and rotating leave small rounding errors that an
// exact comparison would reject.
void expectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// The two ratios are blended as logarithms, so a match of 0.5 gives their geometric mean. For 1080
// x 1440 against 540 x 960 the ratios are 2 and 1.5, and the result is sqrt(2 × 1.5), about 1.732,
// where a plain average would give 1.75.
TEST(CanvasScale, ScaleWithScreenSizeBlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    } cases[] = {
        {{540, 960}, 0.0f, 1.0f},
        {{1080, 1920}, 0.5f, 2.0f},
        {{1080, 1440}, 0.0f, 2.0f},
        {{1080, 1440}, 1.0f, 1.5f},
        {{1080, 1440}, 0.5f, std::sqrt(3.0f)},
        // A degenerate screen falls back to 1 rather than dividing by zero.
        {{0, 960}, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(Canvas::scaleWithScreenSize(c.screen, {540, 960}, c.match), c.expected, 1e-4f);
    }
}

struct AnchoredRects : UiFixture {};

// Rects at two screen sizes, the wider one matched by width (scale 2) and by height (scale 1.5).
TEST_F(AnchoredRects, LandWhereTheirAnchorsAndPivotsPutThem) {
    struct Layout {
        const char* name;
        RectPlacement placement;
        // For the first row at 1080 x 1440, matching the width gives a canvas of 540 x 720. Less
        // the margins that is 520 x 680, and times 2 it is 1040 x 1360. Matching the height gives
        // a canvas of 720 x 960, hence 700 x 920 and, times 1.5, 1050 x 1380.
        Rect atReference, widthMatched, heightMatched; // screen pixels
    } layouts[] = {
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {}},
         {10, 20, 520, 920},
         {20, 40, 1040, 1360},
         {15, 30, 1050, 1380}},
        {"top-right corner, pivot at its own corner",
         {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}},
         {430, 900, 100, 50},
         {860, 1320, 200, 100},
         {915, 1350, 150, 75}},
        {"bottom-left corner",
         {{0, 0}, {0, 0}, {0, 0}, {200, 80}, {30, 40}},
         {30, 40, 200, 80},
         {60, 80, 400, 160},
         {45, 60, 300, 120}},
        {"centre, pivot at its bottom",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {100, 100}, {0, -50}},
         {220, 430, 100, 100},
         {440, 620, 200, 200},
         {465, 645, 150, 150}},
        {"top bar stretched across",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {}},
         {0, 840, 540, 120},
         {0, 1200, 1080, 240},
         {0, 1260, 1080, 180}},
    };
    SceneObject& root = canvas("Canvas");
    auto& c = *root.getComponent<Canvas>();
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        SceneObject& o = rect(root, l.name, l.placement);
        auto& r = *o.getComponent<RectLayout>();

        // From the second row on, the match is still 1 from the row before. That does no harm
        // here: at the reference size both ratios are 1, so any match gives a scale of 1.
        setScreenSize(540, 960);
        expectRect(r.screenRect(), l.atReference);
        expectRect(r.canvasRect(), l.atReference);

        setScreenSize(1080, 1440);
        c.setMatchWidthOrHeight(0);
        expectRect(r.screenRect(), l.widthMatched);
        c.setMatchWidthOrHeight(1);
        expectRect(r.screenRect(), l.heightMatched);
        Rect h = l.heightMatched;
        // The canvas rect is the screen rect divided by the scale, position included.
        expectRect(r.canvasRect(), {h.x / 1.5f, h.y / 1.5f, h.width / 1.5f, h.height / 1.5f});
        EXPECT_NEAR(r.rect().width, h.width / 1.5f, 1e-3f) << "rect() is in canvas units";
    }
}

// The panel's centre is at (270, 480) and its 200 x 100 doubles to 400 x 200, so it starts at (70,
// 380). The badge hangs from the top-right corner (470, 580) and is doubled to 40 x 20.
TEST_F(AnchoredRects, ChildrenFollowTheirParentsScaleRotationAndPivot) {
    SceneObject& root = canvas("Canvas");
    SceneObject& panel = rect(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {}});
    SceneObject& fill = rect(panel, "Fill", kStretch);
    SceneObject& badge = rect(panel, "Badge", {{1, 1}, {1, 1}, {1, 1}, {20, 10}, {}});
    panel.transform().setLocalScale({2, 2, 1});

    expectRect(panel.getComponent<RectLayout>()->screenRect(), {70, 380, 400, 200});
    expectRect(fill.getComponent<RectLayout>()->screenRect(), {70, 380, 400, 200});
    expectRect(badge.getComponent<RectLayout>()->screenRect(), {430, 560, 40, 20});
    EXPECT_EQ(badge.getComponent<RectLayout>()->rect().size(), (Vec2{20, 10})) << "local size is unscaled";

    // A quarter turn anticlockwise about the pivot: 400 wide becomes 400 tall.
    panel.transform().setLocalEulerAngles({0, 0, 90});
    expectRect(panel.getComponent<RectLayout>()->screenRect(), {170, 280, 200, 400});
    // The point lies 90 pixels above the pivot. Undoing the quarter turn makes that 90 along x,
    // and undoing the scale makes it 45.
    auto local = fill.getComponent<RectLayout>()->screenToLocal({270, 480 + 90});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 45, 1e-3f) << "screen up is the rect's +x after the turn (and scale 2 halves it)";
    EXPECT_NEAR(local->y, 0, 1e-3f);
    // After the turn the rect reaches 200 pixels up and down but only 100 to either side, so 190
    // up is inside and 150 to the right is outside.
    EXPECT_TRUE(fill.getComponent<RectLayout>()->containsScreenPoint({270, 480 + 190}));
    EXPECT_FALSE(fill.getComponent<RectLayout>()->containsScreenPoint({270 + 150, 480}));

    // A scale of 0 on x cannot be undone, so no local point exists and the result is empty.
    panel.transform().setLocalScale({0, 2, 1});
    EXPECT_FALSE(fill.getComponent<RectLayout>()->screenToLocal({270, 480})) << "a flattened rect has no inside";
}

TEST_F(AnchoredRects, TransformFollowsTheLayoutAndMovingItMovesTheRect) {
    SceneObject& root = canvas("Canvas");
    SceneObject& coin = rect(root, "Coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {40, 40}, {100, 200}});
    setScreenSize(1080, 1920); // scale 2
    auto& r = *coin.getComponent<RectLayout>();
    // Writes the rect's place into the Transform: anchored (100, 200) times the scale of 2 is
    // (200, 400).
    ui.layout();

    Vec3 world = coin.transform().position();
    EXPECT_NEAR(world.x, 200, 1e-3f) << "world positions of UI objects are screen pixels";
    EXPECT_NEAR(world.y, 400, 1e-3f);

    // A tween or a fly-to effect moves the Transform: the layout takes the move in.
    coin.transform().setPosition({600, 400, 0});
    EXPECT_NEAR(r.anchoredPosition().x, 300, 1e-3f);
    expectRect(r.screenRect(), {560, 360, 80, 80});
    // And code setting the anchored position afterwards wins over the earlier move.
    r.setAnchoredPosition({10, 10});
    ui.layout();
    EXPECT_NEAR(coin.transform().position().x, 20, 1e-3f);
}

// The coin's centre is at (180, 540): the reward's top-right corner (220, 580) less 40 each way.
// The wallet's own top-right corner is at (530, 950), so under its new parent the anchored
// position becomes (-350, -410).
TEST_F(AnchoredRects, ReparentingKeepingTheWorldPoseKeepsTheScreenPlace) {
    SceneObject& root = canvas("Canvas");
    SceneObject& reward = rect(root, "Reward", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, 200}, {20, 0}});
    SceneObject& wallet = rect(root, "Wallet", {{1, 1}, {1, 1}, {1, 1}, {150, 60}, {-10, -10}});
    SceneObject& coin = rect(reward, "Coin", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {30, 30}, {-40, -40}});
    ui.layout(); // as every frame does: the wallet's Transform is where its rect is
    Vec2 before = centreOf(coin);
    // The second argument asks to keep the world pose; the anchored position is worked out anew
    // from it.
    coin.setParent(&wallet, true);
    Vec2 after = centreOf(coin);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // Relative to the wallet's top-right anchor now.
    Vec2 expected = before - Vec2{530, 950};
    EXPECT_NEAR(coin.getComponent<RectLayout>()->anchoredPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(coin.getComponent<RectLayout>()->anchoredPosition().y, expected.y, 1e-3f);
}

// The group counts as a rect the size of the canvas, shifted by its local position. Its
// bottom-left corner, where the inner rect is anchored, is therefore at (50, 0).
TEST_F(AnchoredRects, AnObjectWithoutRectLayoutFillsItsParentAtItsTransform) {
    SceneObject& root = canvas("Canvas");
    SceneObject& group = world.createObject("Group", &root);
    group.transform().setLocalPosition({50, 0, 0});
    SceneObject& inner = rect(group, "Inner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {}});
    expectRect(inner.getComponent<RectLayout>()->screenRect(), {50, 0, 10, 10});
}

// Without a canvas there is no scale or screen to map to, so a screen point has no local
// counterpart. The local rect still exists, with its default size of 100 x 100.
TEST_F(AnchoredRects, NotUnderACanvasMeansNoScreenPlace) {
    SceneObject& loose = world.createObject("Loose");
    auto& r = loose.addComponent<RectLayout>();
    EXPECT_FALSE(r.isUnderCanvas());
    EXPECT_FALSE(r.screenToLocal({0, 0}));
    EXPECT_EQ(r.rect().size(), (Vec2{100, 100}));
}

TEST_F(AnchoredRects, NativeSizeComesFromTheProviderOrTheStoredSize) {
    SceneObject& root = canvas("Canvas");
    // The anchors span the full width, so a size delta equal to the native size would make the
    // image 540 units too wide. The size checks below would catch that.
    SceneObject& icon = image(root, "Icon", {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {}});
    auto& img = *icon.getComponent<Image>();
    EXPECT_FALSE(img.setNativeSize()) << "nothing knows the size yet";

    img.setStoredNativeSize({64, 32});
    ASSERT_TRUE(img.setNativeSize());
    EXPECT_EQ(icon.getComponent<RectLayout>()->rect().size(), (Vec2{64, 32})) << "even with stretched anchors";

    // The provider knows this sprite, and its 128 x 128 replaces the 64 x 32 applied before.
    img.setSprite("UI/coin");
    ui.setSpriteSizeProvider([](std::string_view path) -> std::optional<Vec2> {
        if (path == "UI/coin") return Vec2{128, 128};
        return std::nullopt;
    });
    ASSERT_TRUE(img.setNativeSize());
    // The size has already been applied, so removing the provider does not change it.
    ui.setSpriteSizeProvider(nullptr);
    EXPECT_EQ(icon.getComponent<RectLayout>()->rect().size(), (Vec2{128, 128}));
}

} // namespace
