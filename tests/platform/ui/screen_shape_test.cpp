/*
 * Covers what depends on the device: how the canvas scale follows the screen's shape, how a rect
 * keeps clear of covered screen edges, and how a label picks its language. The device's insets or
 * language are changed first, then a frame or an explicit apply() brings the UI up to date.
 */
#include <gtest/gtest.h>

#include "platform/ui/language_text.hpp"
#include "platform/ui/safe_area.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::UiFixture;

// Expand takes the smaller of the two ratios and Shrink the larger. Against a reference of 540 x
// 960, a screen of 1080 x 2400 gives 2 and 2.5.
TEST(CanvasScreenMatch, ExpandFitsTheWholeReferenceAndShrinkFillsTheScreen) {
    struct Case {
        Vec2 screen;
        CanvasScreenMatch match;
        float expected;
    } cases[] = {
        {{1080, 2400}, CanvasScreenMatch::Expand, 2.0f},  // width-bound on a tall screen
        {{960, 540}, CanvasScreenMatch::Expand, 0.5625f}, // height-bound on a wide screen
        {{540, 540}, CanvasScreenMatch::Expand, 0.5625f},      {{1080, 2400}, CanvasScreenMatch::Shrink, 2.5f},
        {{960, 540}, CanvasScreenMatch::Shrink, 960.0f / 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Canvas canvas;
        canvas.setScreenMatch(c.match);
        EXPECT_NEAR(canvas.scaleFactorFor(c.screen), c.expected, 1e-4f);
    }
}

struct SafeAreaTest : UiFixture {};

TEST_F(SafeAreaTest, KeepsItsRectOffTheCoveredEdgesInCanvasUnits) {
    setScreenSize(1080, 1920); // canvas scale 2
    SceneObject& root = canvas("Canvas");
    SceneObject& safe = rect(root, "Safe", kStretch);
    safe.addComponent<SafeArea>();
    // Insets are in screen pixels: at a scale of 2, the left inset of 10 is 5 canvas units.
    device.setSafeAreaInsets({.left = 10, .right = 30, .bottom = -5, .top = 100});
    frame();
    const Rect r = safe.getComponent<RectLayout>()->screenRect();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.xMax(), 1080 - 30, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f); // negative insets count as none
    EXPECT_NEAR(r.yMax(), 1920 - 100, 1e-3f);
    device.setSafeAreaInsets({});
    frame();
    EXPECT_NEAR(safe.getComponent<RectLayout>()->screenRect().yMax(), 1920, 1e-3f);
}

TEST_F(SafeAreaTest, LanguageTextPicksTheDevicesLanguageElseTheFirstEntry) {
    SceneObject& root = canvas("Canvas");
    SceneObject& label = rect(root, "Label", kStretch);
    label.addComponent<Text>();
    auto& words = label.addComponent<LanguageText>();
    words.texts = {"zh=彩球", "en=Ball"};
    ASSERT_TRUE(device.setLanguageOverride("en"));
    words.apply();
    EXPECT_EQ(label.getComponent<Text>()->text(), "Ball");
    ASSERT_TRUE(device.setLanguageOverride("zh"));
    words.apply();
    EXPECT_EQ(label.getComponent<Text>()->text(), "彩球");
    // No entry matches this language, so the first one is used. An entry without a key is returned
    // whole, and an empty list gives an empty string.
    EXPECT_EQ(words.textFor("fr"), "彩球");
    words.texts = {"plain"};
    EXPECT_EQ(words.textFor("en"), "plain");
    words.texts.clear();
    EXPECT_EQ(words.textFor("en"), "");
}
