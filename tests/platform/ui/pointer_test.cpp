/*
 * Follows pointer input from the raycast that picks the topmost object to the handler that
 * receives the click or drag. The scenes inject presses, moves and releases through the helpers of
 * UiScene, then look at click counters, button tints and what the UI system recorded last. The
 * object hit and the object that handles the event can differ, because an event climbs from the
 * hit object to an ancestor that handles it. Sibling order, canvas sorting and canvas groups
 * decide what is hit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::RectPlacement;
using ui_testing::UiFixture;
using ui_testing::UiScene;

namespace {

const RectPlacement kButtonRect{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {}};

// A shop panel with a Buy button and, above it as a later sibling, a full-screen overlay with a blocker image.
struct ShopScene : UiScene {
    // Members are initialised in the order they are declared, which is also the order the objects
    // are created in. The overlay must stay after the Buy image to be the later sibling and so lie
    // above it.
    SceneObject& root = canvas("Canvas");
    SceneObject& buy = image(root, "Buy", kButtonRect);
    Button& button = buy.addComponent<Button>();
    SceneObject& overlay = rect(root, "Overlay", kStretch);
    SceneObject& blocker = image(overlay, "Blocker", kStretch);
    int clicks = 0;

    ShopScene() {
        // The handler keeps a pointer to this scene, so a scene must not be copied or moved once
        // it is built.
        button.onClick.add([this] { ++clicks; });
        // Hidden to begin with, so that the button can be reached unless a test shows the overlay.
        overlay.setActive(false);
    }
    void tapBuy() { tap(centreOf(buy)); }
};

// Joins the scene to a gtest fixture. The scene stays usable on its own, which lets the table test
// below build several within one test.
struct Shop : ::testing::Test, ShopScene {};

// Both buttons of proof are taken at the centre of Buy: the name of the object the ray hits, and
// whether a full tap there counts as a click.
TEST(ShopOverlay, AnOverlayAboveTheButtonTakesThePointerUnlessItLetsRaysThrough) {
    struct Case {
        const char* name;
        std::function<void(ShopScene&)> setup;
        const char* expectedHit;
        int expectedClicks;
    } cases[] = {
        {"no overlay", [](ShopScene&) {}, "Buy", 1},
        {"overlay shown", [](ShopScene& s) { s.overlay.setActive(true); }, "Blocker", 0},
        {"invisible overlay still blocks",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             // Being seen does not matter for a hit: a fully transparent image still takes the
             // pointer.
             s.blocker.getComponent<Image>()->setColor(Color::clear());
         },
         "Blocker", 0},
        {"group that blocks raycasts",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             // A new group blocks raycasts by default, so adding one changes nothing here.
             s.overlay.addComponent<CanvasGroup>();
         },
         "Blocker", 0},
        {"group that lets rays through",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             s.overlay.addComponent<CanvasGroup>().setBlocksRaycasts(false);
         },
         "Buy", 1},
        {"disabled group has no effect",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             auto& g = s.overlay.addComponent<CanvasGroup>();
             g.setBlocksRaycasts(false);
             // Once disabled, the group's setting no longer counts and the blocker is hit again.
             g.setEnabled(false);
         },
         "Blocker", 0},
        {"overlay image not a raycast target",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             s.blocker.getComponent<Image>()->setRaycastTarget(false);
         },
         "Buy", 1},
        {"overlay moved below the button",
         [](ShopScene& s) {
             s.overlay.setActive(true);
             s.overlay.setAsFirstSibling();
         },
         "Buy", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case keeps the components and settings of one case out of the next.
        ShopScene s;
        c.setup(s);
        SceneObject* hit = s.ui.raycast(UiScene::centreOf(s.buy));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.expectedHit);
        s.tapBuy();
        EXPECT_EQ(s.clicks, c.expectedClicks);
    }
}

TEST_F(UiFixture, CanvasesStackBySortingOrderThenHierarchyOrder) {
    SceneObject& high = canvas("High", 10);
    SceneObject& low = canvas("Low", 0);
    image(high, "HighImage", kStretch);
    SceneObject& lowImage = image(low, "LowImage", kStretch);
    Vec2 centre{270, 480};
    EXPECT_EQ(ui.raycast(centre)->name(), "HighImage") << "a higher order wins over a later canvas";

    // Both canvases are at order 0 now, so creation order decides, and Low was made after High.
    high.getComponent<Canvas>()->setSortingOrder(0);
    EXPECT_EQ(ui.raycast(centre)->name(), "LowImage") << "equal orders: the later canvas is above";

    // A nested canvas that overrides sorting draws as a layer of its own.
    SceneObject& popup = rect(lowImage, "Popup", kStretch);
    // The -5 is stored but has no effect yet. The popup is drawn with Low, above the image it is a
    // child of.
    popup.addComponent<Canvas>().setSortingOrder(-5);
    image(popup, "PopupImage", kStretch);
    EXPECT_EQ(ui.raycast(centre)->name(), "PopupImage") << "without override it is part of its parent's layer";
    // Now the -5 counts, which puts the popup's layer below both canvases at order 0.
    popup.getComponent<Canvas>()->setOverrideSorting(true);
    EXPECT_EQ(ui.raycast(centre)->name(), "LowImage");
    popup.getComponent<Canvas>()->setSortingOrder(20);
    EXPECT_EQ(ui.raycast(centre)->name(), "PopupImage");

    // Hits come topmost first: the popup at 20, then Low, then High. The popup object has no
    // graphic of its own, so it adds no entry.
    auto all = ui.raycastAll(centre);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->name(), "LowImage");
    EXPECT_EQ(all[2]->name(), "HighImage");

    // The popup would be on top with its order of 20, but it lies under the disabled canvas and
    // goes with it.
    low.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(ui.raycast(centre)->name(), "HighImage") << "a disabled canvas hides its nested canvases too";
}

TEST_F(Shop, AClickNeedsDownAndUpOnTheSameButton) {
    // The button covers x 170 to 370 and y 430 to 530, so (20, 20) is well outside it.
    Vec2 on = centreOf(buy), off{20, 20};
    press(on);
    release(off);
    press(off);
    release(on);
    EXPECT_EQ(clicks, 0);
    press(on);
    moveTo(on + Vec2{5, 0});
    release(on + Vec2{5, 0});
    EXPECT_EQ(clicks, 1) << "a small wobble is still a click";
}

TEST_F(Shop, ThePressedLookFollowsThePointerAndTheInteractableFlag) {
    const ColorTint& tint = button.colors();
    Image& look = *buy.getComponent<Image>();
    Vec2 on = centreOf(buy);
    press(on);
    EXPECT_EQ(look.tint(), tint.pressed);
    moveTo({20, 20});
    EXPECT_EQ(look.tint(), tint.normal) << "dragged off the button";
    moveTo(on);
    EXPECT_EQ(look.tint(), tint.pressed);
    release(on);
    EXPECT_EQ(look.tint(), tint.normal) << "a touch leaves when it is lifted";
    EXPECT_EQ(clicks, 1) << "moved off and back on: still a click";

    // The button's own flag changes the tint at once, with no frame in between.
    button.setInteractable(false);
    EXPECT_EQ(look.tint(), tint.disabled);
    tapBuy();
    EXPECT_EQ(clicks, 1);

    button.setInteractable(true);
    root.addComponent<CanvasGroup>().setInteractable(false);
    // A group's flag lies outside the button, and this test runs a frame before expecting the new
    // look.
    frame();
    EXPECT_EQ(look.tint(), tint.disabled) << "a group above makes it look disabled";
    tapBuy();
    EXPECT_EQ(clicks, 1);
}

// The label fills the button and is the topmost hit, yet it handles no clicks, so the click goes
// up to its parent. The press record keeps the object hit, the click record the one that handled
// it.
TEST_F(Shop, AClickOnALabelGoesToTheButtonBelowIt) {
    SceneObject& label = rect(buy, "Label", kStretch);
    label.addComponent<Text>().setText("Buy");
    EXPECT_EQ(ui.raycast(centreOf(buy)), &label);
    tapBuy();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.lastClick().handler.get(), &buy);
    EXPECT_EQ(ui.lastPress().hit.get(), &label);
}

// Records the drag events of a scrolling list.
struct DragProbe : Component, DragHandler, BeginDragHandler, EndDragHandler {
    std::vector<std::string> events;
    // Movement reported by the latest drag event, not the total since the press.
    Vec2 lastDelta;
    void onBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    void onDrag(const PointerEvent& e) override {
        events.push_back("drag");
        lastDelta = e.delta;
    }
    void onEndDrag(const PointerEvent&) override { events.push_back("end"); }
};

// The list handles drags and the button inside it handles the press, so one pointer starts out
// serving both. Passing the drag threshold settles it in favour of the list.
TEST_F(UiFixture, DraggingAListCancelsThePressOfTheButtonInIt) {
    SceneObject& root = canvas("Canvas");
    SceneObject& list = image(root, "List", kStretch);
    auto& probe = list.addComponent<DragProbe>();
    SceneObject& item = image(list, "Item", kButtonRect);
    auto& button = item.addComponent<Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });

    Vec2 start = centreOf(item);
    press(start);
    EXPECT_EQ(button.state(), SelectionState::Pressed);
    moveTo(start + Vec2{0, 4});
    EXPECT_TRUE(probe.events.empty()) << "below the drag threshold";
    // This single move both begins the drag and reports it. The delta is counted from the previous
    // move, 30 - 4 = 26, not from the press.
    moveTo(start + Vec2{0, 30});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"begin", "drag"}));
    EXPECT_EQ(probe.lastDelta, (Vec2{0, 26}));
    EXPECT_NE(button.state(), SelectionState::Pressed) << "the drag took the press away";
    // The pointer comes up on the button where it went down, so only the cancelled press keeps
    // this from being a click.
    release(start);
    EXPECT_EQ(probe.events.back(), "end");
    EXPECT_EQ(clicks, 0);
}

struct Thrower : Component, PointerClickHandler {
    void onPointerClick(const PointerEvent&) override { throw std::runtime_error("bad handler"); }
};

// Two kinds of failure are tried: a component's own click handler and a callback in the button's
// list. An exception escaping from either tap would end the test before the count is checked.
TEST_F(Shop, AThrowingHandlerIsLoggedAndInputGoesOn) {
    SceneObject& bad = image(root, "Bad", {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {}});
    bad.addComponent<Thrower>();
    button.onClick.add([] { throw std::runtime_error("bad click handler"); });
    tap(centreOf(bad));
    tapBuy();
    EXPECT_EQ(clicks, 1) << "the other handler of the list still ran";
}

} // namespace
