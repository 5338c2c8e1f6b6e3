/*
 * Exercises a vertical scrolling list through injected input: masking, dragging, gliding,
 * springing back, the wheel and clicks on a button inside. The fixture builds a viewport with
 * longer content, and its drag helper plays a press, a row of moves and an optional release. The
 * tests then advance frames, since movement after a release happens frame by frame, and read the
 * content's position. That position is 0 at the top and grows to 700 at the end.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;

namespace {

const RectPlacement kViewport{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300}, {}};

// A 200 x 300 masked list (screen y 330 to 630) with a 1000-unit content hanging from its top, a button near the top.
struct ListTest : UiFixture {
    SceneObject& root = canvas("Canvas");
    SceneObject& list = image(root, "List", kViewport);
    // Stretched across the list and hung by its top edge: at position 0 it reaches from y 630 down
    // to -370.
    SceneObject& content = rect(list, "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 1000}, {}});
    // Spans y 540 to 620 at the start, with its centre at (270, 580).
    SceneObject& item = image(content, "Item", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {180, 80}, {0, -10}});
    ScrollRect& scroll = list.addComponent<ScrollRect>();
    int clicks = 0;

    ListTest() {
        list.addComponent<RectMask>();
        scroll.setContent(content.getComponent<RectLayout>());
        scroll.setHorizontal(false);
        item.addComponent<Button>().onClick.add([this] { ++clicks; });
    }
    float top() const { return scroll.contentPosition().y; }
    // Down at `from`, then `steps` moves of `step` each (one frame each), and up where it ended.
    void drag(Vec2 from, Vec2 step, int steps, bool release = true) {
        press(from);
        // Points are computed from the start, so rounding does not add up over the steps.
        for (int i = 1; i <= steps; ++i) moveTo(from + step * static_cast<float>(i));
        // The parameter hides the method of the same name, hence the this->.
        if (release) this->release(from + step * static_cast<float>(steps));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

TEST_F(ListTest, AMaskedChildOutsideTheMaskTakesNoClick) {
    // Its top is at 630 - 400 = 230, so all of it lies below the mask's edge at 330.
    SceneObject& below = image(content, "Below", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {180, 80}, {0, -400}});
    int belowClicks = 0;
    below.addComponent<Button>().onClick.add([&] { ++belowClicks; });
    // Half in, half out of the list's bottom edge (330).
    SceneObject& edge = image(content, "Edge", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {180, 80}, {0, -260}});
    const Vec2 belowCentre = centreOf(below);
    ASSERT_LT(belowCentre.y, 330.0f);

    EXPECT_EQ(ui.raycast(belowCentre), nullptr) << "outside the mask nothing takes the pointer";
    tap(belowCentre);
    EXPECT_EQ(belowClicks, 0);
    // Edge spans y 290 to 370. The point at 340 is within the mask, while 320 is on the widget but
    // cut off.
    EXPECT_EQ(ui.raycast({270, 340}), &edge) << "the part inside the mask still does";
    EXPECT_EQ(ui.raycast({270, 320}), nullptr);

    list.getComponent<RectMask>()->setEnabled(false);
    EXPECT_EQ(ui.raycast(belowCentre), &below) << "a disabled mask clips nothing";
}

TEST_F(ListTest, WidgetsWhollyOutsideTheirClipAreNotDrawnAndNestedMasksIntersect) {
    image(content, "Below", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {180, 80}, {0, -400}});
    // A second mask sticking out of the list's right edge (370), with a badge on it.
    SceneObject& inner = image(item, "Inner", {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {60, 60}, {}});
    inner.addComponent<RectMask>();
    image(inner, "Badge", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 40}, {}});

    std::map<std::string, UiDrawItem> drawn;
    for (const UiDrawItem& i : ui.drawList()) drawn[i.object->name()] = i;
    EXPECT_FALSE(drawn.count("Below"));
    // Must come before the lookups below, because indexing a map with a missing name would add an
    // empty entry instead of failing.
    ASSERT_TRUE(drawn.count("List") && drawn.count("Item") && drawn.count("Badge"));
    EXPECT_FALSE(drawn["List"].clip) << "a mask does not clip its own graphic";
    EXPECT_EQ(drawn["Item"].clip, Rect(170, 330, 200, 300));
    // The inner mask is clipped by the list alone; its own rect applies only to what is under it,
    // such as the badge.
    EXPECT_EQ(drawn["Inner"].clip, Rect(170, 330, 200, 300));
    // Inner spans x 330..390 and y 550..610 (the item's middle); the list lets x up to 370 through.
    EXPECT_EQ(drawn["Badge"].clip, Rect(330, 550, 40, 60));
}

TEST_F(ListTest, AClampedListStopsAtItsEnd) {
    scroll.setMovementType(ScrollMovement::Clamped);
    // The pointer travels 1500 units, far more than the 700 the content can move, so the clamp has
    // to act.
    drag({270, 400}, {0, 100}, 15);
    EXPECT_NEAR(top(), 700.0f, 1e-3f) << "1000 of content in a 300 view";
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-5f);
    // Speed left over from the drag must not carry the list past its end afterwards.
    frames(30);
    EXPECT_NEAR(top(), 700.0f, 1e-3f);
    drag({270, 400}, {0, -100}, 15);
    EXPECT_NEAR(top(), 0.0f, 1e-3f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(ListTest, AnElasticListStretchesPastItsEndAndSpringsBack) {
    // The pointer stays down, so the stretched position can be read before the spring starts to
    // pull it back.
    drag({270, 520}, {0, -20}, 10, false);
    // Pulled 180 units down past the top (the first move starts the drag): it shows less.
    EXPECT_LT(top(), -50.0f);
    EXPECT_GT(top(), -100.0f);
    EXPECT_FLOAT_EQ(top(), -ScrollRect::rubberBand(180, 300));
    release({270, 320});
    frames(18); // 0.3 s
    EXPECT_GT(top(), -2.0f);
    // By now the spring must have settled fully: position at the top and the velocity exactly
    // zero.
    frames(30);
    EXPECT_NEAR(top(), 0.0f, 1e-3f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-5f);
    EXPECT_EQ(scroll.velocity(), Vec2{});
}

TEST_F(ListTest, AFlungListGlidesSlowingDownAndATouchStopsIt) {
    drag({270, 340}, {0, 30}, 6);
    // Taken right after the release, so the differences below measure gliding alone and not the
    // drag.
    const float released = top();
    frame();
    const float first = top() - released;
    frame();
    const float second = top() - released - first;
    EXPECT_GT(first, 10.0f) << "it glides on after the release";
    EXPECT_LT(second, first) << "more slowly each frame";
    press({270, 480});
    const float held = top();
    frames(5);
    EXPECT_EQ(top(), held);
    release({270, 480});
}

TEST_F(ListTest, TheWheelScrollsAndNormalizedPositionsReadAndSet) {
    // The wheel goes to what is under the pointer, so the pointer is placed over the list first.
    // The injected input takes effect in the next frame.
    input().injectPointerMove({270, 480});
    input().injectScroll({0, -3});
    frame();
    EXPECT_FLOAT_EQ(top(), 60.0f) << "three notches towards the user show what is lower down";
    EXPECT_EQ(ui.lastScroll().handler.get(), &list);

    // Half of the 700 units of travel is 350.
    scroll.setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(top(), 350.0f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 0.5f);
    EXPECT_EQ(scroll.normalizedPosition().x, 0.0f) << "the content fits across";
    int changes = 0;
    scroll.onValueChanged.add([&](Vec2) { ++changes; });
    // The position was set before the listener was added, but the change is reported during a
    // frame, so the listener still hears of it.
    frame();
    EXPECT_EQ(changes, 1);
    frame();
    EXPECT_EQ(changes, 1) << "only when it moved";
}

TEST_F(ListTest, ATapReachesAButtonInTheListButADragDoesNot) {
    tap(centreOf(item));
    EXPECT_EQ(clicks, 1);
    // Four moves of 15 make 60, and the first one goes into starting the drag, which leaves about
    // 45 of scrolling.
    drag(centreOf(item), {0, 15}, 4);
    EXPECT_EQ(clicks, 1) << "dragging the list cancels the press";
    EXPECT_GT(top(), 40.0f);
    EXPECT_EQ(ui.lastDragBegin().handler.get(), &list);
}

} // namespace
