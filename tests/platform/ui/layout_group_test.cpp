/*
 * Checks the sizes and positions that layout groups, fitters and measured text arrive at, as exact
 * screen rects. A test builds objects under one canvas, adds group or fitter components, sets
 * their public fields, runs ui.layout() and then reads RectLayout back. Changed fields show up in
 * the rects after the next ui.layout(), so it is called again after a change. The last test runs a
 * headless application instead, where the text size comes from the renderer's font atlas.
 */
#include <gtest/gtest.h>

#include "platform/render/renderer.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/text.hpp"
#include "support/headless_app.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;

namespace {

// Anchor min, anchor max, pivot, size delta and anchored position, in that order. With both
// anchors on one point the size delta is the size itself.
const RectPlacement kBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300}, {}};

RectPlacement sized(Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {}};
}

Rect screenRectOf(const SceneObject& o) {
    return o.getComponent<RectLayout>()->screenRect();
}

// A column box at screen x 170..370, y 330..630.
struct LayoutTest : UiFixture {
    SceneObject& root = canvas("Canvas");
    SceneObject& box = rect(root, "Box", kBox);
};

// The paddings 10 and 20 come off the width, 200 - 30 = 170, starting at x 180. A spans 625 down
// to 595; after the gap of 4, B starts at 591 and ends at 541, and C starts at 537.
TEST_F(LayoutTest, AVerticalGroupStacksChildrenOfDifferentHeights) {
    auto& group = box.addComponent<VerticalLayoutGroup>();
    group.padding = {10, 20, 5, 5};
    group.spacing = 4;
    group.controlChildWidth = true;
    group.childForceExpandHeight = false;
    SceneObject& a = rect(box, "A", sized({50, 30}));
    SceneObject& b = rect(box, "B", sized({50, 50}));
    SceneObject& c = rect(box, "C", sized({50, 20}));
    ui.layout();
    // Widths fill the room between the paddings; heights are kept; top down from 630 - 5.
    EXPECT_EQ(screenRectOf(a), Rect(180, 595, 170, 30));
    EXPECT_EQ(screenRectOf(b), Rect(180, 541, 170, 50));
    EXPECT_EQ(screenRectOf(c), Rect(180, 517, 170, 20));

    struct Case {
        TextAlignment alignment;
        bool reverse;
        // Expected top edge of A in screen pixels. The block is 30 + 50 + 20 plus two gaps of 4,
        // so 108, within a room of 300 - 10 = 290.
        float firstTop;
        const char* why;
    } cases[] = {
        {TextAlignment::LowerCenter, false, 330 + 5 + 108, "the block of 108 sits on the bottom padding"},
        {TextAlignment::MiddleLeft, false, 630 - 5 - (290 - 108) / 2.0f, "centred in the room"},
        {TextAlignment::UpperLeft, true, 630 - 5 - 20 - 4 - 50 - 4, "C, B, then A last"},
    };
    // One group is reused, so each case sets both alignment and order. Only A's top is compared:
    // the children fill the width, which leaves the horizontal half of the alignment nothing to
    // move.
    for (const Case& k : cases) {
        group.childAlignment = k.alignment;
        group.reverseArrangement = k.reverse;
        ui.layout();
        EXPECT_FLOAT_EQ(screenRectOf(a).yMax(), k.firstTop) << k.why;
    }
    c.setActive(false);
    // Order and alignment go back to their first values, so B can be compared with the rect from
    // the first pass.
    group.reverseArrangement = false;
    group.childAlignment = TextAlignment::UpperLeft;
    ui.layout();
    EXPECT_EQ(screenRectOf(b), Rect(180, 541, 170, 50)) << "hidden children take no room";
}

// Widths start at the preferred sizes. Spare room is shared by flexible weight, and a shortage
// pulls the children back towards their minimums in proportion.
TEST_F(LayoutTest, AHorizontalGroupSharesRoomByFlexibleSizesAndShrinksTowardsMinimums) {
    auto& group = box.addComponent<HorizontalLayoutGroup>();
    group.controlChildWidth = group.controlChildHeight = true;
    group.childForceExpandWidth = group.childForceExpandHeight = false;
    auto element = [&](const char* name, Vec2 min, Vec2 preferred, Vec2 flexible) -> SceneObject& {
        SceneObject& o = rect(box, name, kStretch);
        auto& e = o.addComponent<LayoutElement>();
        e.minSize = min;
        e.preferredSize = preferred;
        e.flexibleSize = flexible;
        return o;
    };
    SceneObject& icon = element("Icon", {20, 20}, {40, 40}, {0, 0});
    SceneObject& label = element("Label", {40, 10}, {60, 30}, {1, 1});
    // A preferred height of -1 means none is given, so the minimum of 20 decides the height and
    // the rect starts at 630 - 20 = 610.
    SceneObject& fixed = element("Fixed", {20, 20}, {60, -1}, {0, 0});
    fixed.getComponent<LayoutElement>()->ignoreLayout = false;
    ui.layout();
    // 200 across: preferred 40 + 60 + 60, the 40 left over go to the flexible label; heights up to the room.
    EXPECT_EQ(screenRectOf(icon), Rect(170, 590, 40, 40));
    EXPECT_EQ(screenRectOf(label), Rect(210, 330, 100, 300)) << "flexible across: the whole height";
    EXPECT_EQ(screenRectOf(fixed), Rect(310, 610, 60, 20));

    // The factor is (120 - 80) / (160 - 80) = 0.5, so the icon gets 20 + 0.5 × 20 = 30, the label
    // 50 and the fixed one 40, which fills the 120 exactly.
    box.getComponent<RectLayout>()->setSizeDelta({120, 300});
    ui.layout();
    // Minimums 80, preferred 160: 120 is half way.
    EXPECT_FLOAT_EQ(screenRectOf(icon).width, 30.0f);
    EXPECT_FLOAT_EQ(screenRectOf(label).width, 50.0f);
    EXPECT_FLOAT_EQ(screenRectOf(fixed).width, 40.0f);

    // The group reports sizes for its own parent: sums along its axis (20 + 40 + 20 = 80), and the
    // largest child across it (preferred heights 40, 30 and 20 give 40).
    const LayoutSizes asked = layoutSizesOf(box);
    EXPECT_EQ(asked.min, Vec2(80, 20));
    EXPECT_EQ(asked.preferred, Vec2(160, 40));
    EXPECT_EQ(asked.flexible, Vec2(1, 1));
}

// Width: 10 units a character at size 20 (scaled with the size); lines of size × 1.5; wrapping by whole characters.
Vec2 fixedMeasure(std::string_view text, float size, float wrap, float spacing) {
    const float advance = size / 2;
    const float line = static_cast<float>(text.size()) * advance;
    // A wrap of 0 or less means a single line. A positive wrap narrower than one character still
    // yields one character per line.
    const int perLine = wrap > 0 ? std::max(1, static_cast<int>(wrap / advance)) : static_cast<int>(text.size());
    // Integer division rounded up: 11 characters at 5 per line give (11 + 4) / 5 = 3 lines.
    const int lines = std::max(1, (static_cast<int>(text.size()) + perLine - 1) / perLine);
    return {wrap > 0 ? std::min(line, static_cast<float>(perLine) * advance) : line,
            static_cast<float>(lines) * size * 1.5f * spacing};
}

// With both axes fitted the text stays on one line: 11 characters × 10 = 110 wide and 20 × 1.5 =
// 30 high.
TEST_F(LayoutTest, AFittedRectTakesItsTextsMeasuredSize) {
    ui.setTextMeasurer(fixedMeasure);
    SceneObject& label = rect(root, "Label", sized({10, 10}));
    auto& text = label.addComponent<Text>();
    text.setText("coins: 1200");
    text.setFontSize(20);
    auto& fitter = label.addComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = FitMode::PreferredSize;
    ui.layout();
    EXPECT_EQ(label.getComponent<RectLayout>()->rect().size(), Vec2(110, 30));

    // The width now stays at the given 50, and the height is measured with that width as the wrap:
    // 3 lines × 30 = 90.
    fitter.horizontalFit = FitMode::Unconstrained;
    label.getComponent<RectLayout>()->setSizeDelta({50, 10});
    ui.layout();
    EXPECT_EQ(label.getComponent<RectLayout>()->rect().size(), Vec2(50, 90)) << "wrapped at its width: 3 lines";

    // A column that fits its three rows, each as tall as its text.
    auto& column = box.addComponent<VerticalLayoutGroup>();
    column.controlChildWidth = column.controlChildHeight = true;
    column.childForceExpandHeight = false;
    column.spacing = 10;
    auto& columnFit = box.addComponent<ContentSizeFitter>();
    columnFit.verticalFit = FitMode::PreferredSize;
    // At a width of 200 a line holds 20 characters, so the 24 of the middle text need two lines
    // and 60 units, while the others need 30.
    for (const char* line : {"short", "a line that wraps in two", "x"}) {
        auto& t = rect(box, line, kStretch).addComponent<Text>();
        t.setText(line);
        t.setFontSize(20);
    }
    ui.layout();
    EXPECT_FLOAT_EQ(box.getComponent<RectLayout>()->rect().height, 30 + 10 + 60 + 10 + 30);
}

TEST(LayoutInTheApplication, FittedTextsAreMeasuredByTheRenderersFont) {
    testing_support::HeadlessApp h{R"({"name": "Test", "children": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [
          {"type": "RectLayout"}, {"type": "Text", "text": "金币 Coins 1200", "fontSize": 30},
          {"type": "ContentSizeFitter", "horizontalFit": "preferredSize", "verticalFit": "preferredSize"}]}]}]})"};
    ASSERT_TRUE(h.started);
    // One frame is enough for the fitter to have applied its size before it is read.
    h.frames(1);
    FontAtlas* fonts = Renderer::of(h.app->world())->fonts();
    ASSERT_NE(fonts, nullptr);
    const Vec2 measured = fonts->measure("金币 Coins 1200", 30);
    const Vec2 size = h.app->world().find("Canvas/Label")->getComponent<RectLayout>()->rect().size();
    EXPECT_FLOAT_EQ(size.x, measured.x);
    EXPECT_FLOAT_EQ(size.y, measured.y);
    // Guards against a false pass: if the font measured the same as the built-in estimate, the
    // checks above could not tell which of them was used.
    EXPECT_NE(size, Text::estimateSize("金币 Coins 1200", 30, 0, 1)) << "not the estimate";
}

} // namespace
