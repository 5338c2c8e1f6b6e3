/*
 * Checks the draw list that the UI system hands to a renderer: which graphics are in it, in what
 * order, and with what final rectangle, colour and font size. The tests build canvases and objects
 * with the helpers of UiFixture and then read ui.drawList() or the text's resolved size. No
 * renderer takes part, so text is measured by a built-in estimate unless a test installs its own
 * measurer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;

namespace {

// Reduces the items to object names so that a whole draw order can be compared in one expectation.
std::vector<std::string> names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.object->name());
    return out;
}

// Toast is created first but has the higher sorting order, so it is drawn last, on top. Within a
// canvas a parent comes before its children, and a child before its parent's next sibling.
// Inactive objects and disabled images are left out.
TEST_F(UiFixture, DrawOrderIsCanvasesBySortingOrderThenHierarchy) {
    SceneObject& toast = canvas("Toast", 100);
    SceneObject& game = canvas("Game", 0);
    image(toast, "ToastBg", kStretch);
    SceneObject& panel = image(game, "Panel", kStretch);
    image(panel, "Icon", kStretch);
    image(game, "Badge", kStretch);
    SceneObject& hidden = image(game, "Hidden", kStretch);
    hidden.setActive(false);
    SceneObject& off = image(game, "Off", kStretch);
    off.getComponent<Image>()->setEnabled(false);

    EXPECT_EQ(names(ui.drawList()), (std::vector<std::string>{"Panel", "Icon", "Badge", "ToastBg"}));
}

// Positions and sizes are scaled to pixels: at scale 2, position {10, 20} and size {100, 50}
// become the rectangle {20, 40, 200, 100}. With y pointing up, the top-left corner is at 40 + 100
// = 140.
TEST_F(UiFixture, ItemsCarryTheirFinalLook) {
    setScreenSize(1080, 1920); // scale 2
    SceneObject& root = canvas("Canvas");
    SceneObject& dialog = rect(root, "Dialog", kStretch);
    dialog.addComponent<CanvasGroup>().setAlpha(0.5f);
    SceneObject& inner = rect(dialog, "Inner", kStretch);
    inner.addComponent<CanvasGroup>().setAlpha(0.5f);
    SceneObject& ok = image(inner, "Ok", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}});
    auto& okImage = *ok.getComponent<Image>();
    okImage.setColor({1, 0, 0, 0.8f});
    okImage.setSprite("UI/button_ok");
    okImage.setType(ImageType::Filled);
    // Above the valid range on purpose: the image clamps it to 1.
    okImage.setFillAmount(1.5f);
    auto& button = ok.addComponent<Button>();
    // Makes the button tint its image with the disabled colour, which the colour checks below
    // multiply in.
    button.setInteractable(false);
    SceneObject& label = rect(ok, "Label", kStretch);
    auto& text = label.addComponent<Text>();
    text.setText("确定");
    text.setFontSize(30);
    text.setAlignment(TextAlignment::MiddleCenter);
    SceneObject& gone = image(inner, "Gone", kStretch);
    gone.addComponent<CanvasGroup>().setAlpha(0);

    auto items = ui.drawList();
    ASSERT_EQ(names(items), (std::vector<std::string>{"Ok", "Label"})) << "a fully transparent group draws nothing";
    const UiDrawItem& img = items[0];
    ASSERT_NE(img.image, nullptr);
    EXPECT_EQ(img.kind, GraphicKind::Image);
    EXPECT_EQ(img.image->sprite(), "UI/button_ok");
    EXPECT_FLOAT_EQ(img.image->fillAmount(), 1.0f);
    EXPECT_EQ(img.screenRect, (Rect{20, 40, 200, 100}));
    EXPECT_EQ(img.corners[1], (Vec2{20, 140})) << "top-left comes second";
    Color disabled = button.colors().disabled;
    EXPECT_FLOAT_EQ(img.color.r, disabled.r);
    EXPECT_FLOAT_EQ(img.color.g, 0);
    EXPECT_FLOAT_EQ(img.color.a, 0.8f * disabled.a * 0.25f) << "colour × tint, then the groups' alphas multiplied";

    const UiDrawItem& txt = items[1];
    ASSERT_NE(txt.text, nullptr);
    EXPECT_EQ(txt.text->text(), "确定");
    EXPECT_EQ(txt.text->alignment(), TextAlignment::MiddleCenter);
    // The font size stays in canvas units, and pixelsPerUnit carries the scale separately. The
    // label's alpha is 0.5 × 0.5 from the groups; the button's disabled tint reaches its own image
    // but not this child.
    EXPECT_EQ(txt.fontSize, 30);
    EXPECT_FLOAT_EQ(txt.pixelsPerUnit, 2.0f);
    EXPECT_FLOAT_EQ(txt.color.a, 0.25f);
}

TEST_F(UiFixture, BestFitPicksTheLargestSizeThatFits) {
    SceneObject& root = canvas("Canvas");
    SceneObject& label = rect(root, "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 30}, {}});
    auto& text = label.addComponent<Text>();
    text.setText("Reward");
    text.setFontSize(50);
    EXPECT_EQ(text.resolvedFontSize(), 50);
    text.setBestFit(true);
    text.setBestFitRange(10, 40);
    // Estimated: six Latin letters are 3 em wide, one line 1.2 em tall; 100 wide allows 33, 30 tall allows 25.
    EXPECT_EQ(text.resolvedFontSize(), 25);
    // This measurer reports a square with sides of the font size, so the height of 30 is the
    // limit. Passing nullptr below brings the estimate back.
    ui.setTextMeasurer([](std::string_view, float size, float, float) { return Vec2{size, size}; });
    EXPECT_EQ(text.resolvedFontSize(), 30) << "the renderer's measure replaces the estimate";
    ui.setTextMeasurer(nullptr);
    text.setText("A very long reward description that cannot fit");
    EXPECT_EQ(text.resolvedFontSize(), 10) << "never below the minimum";
    // A range up to the end of an int: the search's midpoint used to overflow.
    text.setText("Reward");
    // The height still limits the size to 25, so the upper bound must not change the result.
    text.setBestFitRange(10, std::numeric_limits<int>::max());
    EXPECT_EQ(text.resolvedFontSize(), 25);
}

} // namespace
