/*
 * Runs text commands through ScriptDriver against an app without a window and checks the JSON
 * answers along with what happened in the scene. A command such as click or drag feeds the pointer
 * and advances frames itself, so tests need not step the app. In an answer, \"hit\" names the
 * object under the pointer, which may differ from the \"handler\" or \"clicked\" object that
 * reacts. Most tests share one scene, loaded afresh for each; the scroll test brings its own.
 */
#include <gtest/gtest.h>

#include "platform/app/driver/script_driver.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/headless_app.hpp"

using namespace platform;
using nlohmann::json;

namespace {

// A shop with a Buy button, a name field, and a full-screen overlay that starts hidden.
constexpr const char* kScene = R"({"name": "Test", "children": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}, {"type": "RectLayout"}],
   "children": [
     {"name": "Shop",
      "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [
        {"name": "Buy", "components": [
           {"type": "RectLayout", "sizeDelta": [200, 80], "anchoredPosition": [0, -200]},
           {"type": "Image", "color": "#33AA33"}, {"type": "Button"}],
         "children": [{"name": "Label", "components": [
           {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "购买", "alignment": "middleCenter"}]}]},
        {"name": "Name", "components": [
           {"type": "RectLayout", "sizeDelta": [300, 60], "anchoredPosition": [0, 200]},
           {"type": "Image"}, {"type": "InputField", "contentType": "name", "characterLimit": 6}]}]},
     {"name": "Overlay", "active": false,
      "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "Blocker", "components": [
        {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}]}]})";

// The app must be declared before the driver, because members are built in that order and the
// driver is made from h.app. The screen is 540 x 960 with y up, so an object in the middle of the
// canvas has its centre at (270, 480).
struct UiDriver : ::testing::Test {
    testing_support::HeadlessApp h{kScene};
    ScriptDriver driver{*h.app};
    int clicks = 0;

    UiDriver() {
        // Guarded because a scene that failed to load has no button. The constructor cannot report
        // that well, so the first test asserts h.started instead.
        if (SceneObject* buy = h.app->world().find("Canvas/Shop/Buy")) {
            buy->getComponent<Button>()->onClick.add([this] { ++clicks; });
        }
    }
};

// Buy lies 200 below the middle of the screen, at 480 - 200 = 280. The label covers the button and
// is hit first, but it has no click handler, so the click goes up to its parent.
TEST_F(UiDriver, AClickReachesTheButtonUnderItsCentre) {
    ASSERT_TRUE(h.started);
    json answer = driver.execute("click Canvas/Shop/Buy");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["hit"], "Canvas/Shop/Buy/Label") << "the label on top takes the raycast";
    EXPECT_EQ(answer["clicked"], "Canvas/Shop/Buy");
    EXPECT_EQ(answer["at"], json::array({270.0, 280.0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(driver.execute("tree Canvas/Shop/Buy/Label")["tree"]["text"], "购买");
}

// The overlay comes after the shop among the canvas's children, so it lies on top once active. The
// command still succeeds, since a click did take place; only the null \"clicked\" tells that
// nothing reacted.
TEST_F(UiDriver, AClickBlockedByTheOverlayReportsTheOverlay) {
    h.app->world().find("Canvas/Overlay")->setActive(true);
    json answer = driver.execute("click Canvas/Shop/Buy");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["hit"], "Canvas/Overlay/Blocker");
    EXPECT_TRUE(answer["clicked"].is_null());
    EXPECT_EQ(clicks, 0);
}

// press leaves the pointer down across commands, and the click comes only with the release. The
// driver refuses a second press or release, so a script cannot lose track of the pointer's state
// unnoticed.
TEST_F(UiDriver, PressAndReleaseAreSeparateSteps) {
    EXPECT_EQ(driver.execute("press Canvas/Shop/Buy")["handler"], "Canvas/Shop/Buy");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(driver.execute("press Canvas/Shop/Buy")["ok"], false) << "already down";
    json released = driver.execute("release Canvas/Shop/Buy");
    EXPECT_EQ(released["ok"], true) << released.dump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(driver.execute("release Canvas/Shop/Buy")["ok"], false) << "not down";
}

TEST_F(UiDriver, ATapAtAScreenPixelHoldsOneFrameThenReleases) {
    // Buy's centre: 200 below the middle of a 540 x 960 screen, y up from the bottom.
    const auto before = h.app->clock().frameCount();
    json answer = driver.execute("tap 270 280");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["hit"], "Canvas/Shop/Buy/Label");
    EXPECT_EQ(answer["handler"], "Canvas/Shop/Buy");
    EXPECT_EQ(answer["frame"], before + 2) << "one frame held down, one after the release";
    EXPECT_EQ(clicks, 1);
    // A tap must leave the pointer up, or the next one would be refused as already down.
    EXPECT_FALSE(h.app->world().require<Input>().isPointerDown());

    json empty = driver.execute("tap 5 5");
    EXPECT_EQ(empty["ok"], true) << "a tap on the open screen still happens";
    EXPECT_TRUE(empty["hit"].is_null());
    // Malformed input comes back as an answer with ok false instead of an exception: too few
    // numbers, a word that is no number, extra words, or a value outside the range.
    EXPECT_EQ(driver.execute("tap 5")["ok"], false) << "two numbers";
    EXPECT_EQ(driver.execute("tap x 5")["ok"], false);
    EXPECT_EQ(driver.execute("tap 5 5 5")["error"], "extra words after tap X Y: '5'");
    EXPECT_EQ(driver.execute("tap 1e300 5")["error"], "x must be a number from -1000000 to 1000000, not 1e+300");
}

// A drag presses at the centre, moves over several frames and releases where it ends; the path may hold spaces.
TEST_F(UiDriver, ADragPressesMovesAndReleases) {
    World& world = h.app->world();
    // Added last under the canvas, so it lies above the shop. It is 300 x 200 around the middle
    // and covers y from 380 to 580; a drag by -200 therefore ends outside it, on Buy's centre at
    // 280.
    SceneObject& spaced = world.createObject("Drag Area", world.find("Canvas"));
    spaced.addComponent<RectLayout>().setSizeDelta({300, 200});
    spaced.addComponent<Image>();
    const auto before = h.app->clock().frameCount();
    json answer = driver.execute("drag Canvas/Drag Area 120 -30");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["hit"], "Canvas/Drag Area");
    EXPECT_EQ(answer["at"], json::array({270.0, 480.0}));
    // The two numbers are an offset from the object's centre, not a target: 270 + 120 = 390 and
    // 480 - 30 = 450.
    EXPECT_EQ(answer["to"], json::array({390.0, 450.0}));
    EXPECT_GT(answer["frame"].get<int>(), before + 3) << "over a few frames";
    EXPECT_FALSE(world.require<Input>().isPointerDown());
    EXPECT_EQ(world.require<Input>().pointerPosition(), (Vec2{390, 450}));

    // Ends on the button: released there, but no click (the press began elsewhere).
    EXPECT_EQ(driver.execute("drag Canvas/Drag Area 0 -200")["ok"], true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(driver.execute("drag Canvas/Drag Area 10")["ok"], false) << "two numbers";
    // The last words are the numbers and the rest is the path, which is how \"Drag Area\" can hold
    // a space.
    EXPECT_EQ(driver.execute("drag Canvas/Nope 10 10")["ok"], false);
}

// The texts in why only label a failure; they are not compared with the driver's message. Shop has
// a layout but no graphic, and its centre at (270, 480) falls between Buy, which ends at 320, and
// Name, which starts at 650.
TEST_F(UiDriver, BadTargetsFail) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"click Canvas/Shop/Nope", "no such object"},
        {"click Canvas/Shop", "nothing takes raycasts at the centre of the screen"},
        {"click", "no path"},
        {"type hello", "no field has the focus"},
    };
    for (const auto& c : cases) {
        json answer = driver.execute(c.line);
        EXPECT_EQ(answer["ok"], false) << c.why;
        EXPECT_TRUE(answer["error"].is_string());
    }
}

// The click gives the field the focus that typing needs. Typed text passes through the field's own
// rules: the name type capitalises each word, and six characters, counting the space, leave \"Mary
// A\". Return ends the editing and keeps the text.
TEST_F(UiDriver, TypingIntoAFieldAndEndingWithAKey) {
    ASSERT_EQ(driver.execute("click Canvas/Shop/Name")["ok"], true);
    json typed = driver.execute("type mary ann 1");
    EXPECT_EQ(typed["ok"], true) << typed.dump();
    EXPECT_EQ(typed["text"], "Mary A") << "name rules and the limit of 6";
    EXPECT_EQ(driver.execute("key Return")["ok"], true);
    auto* field = h.app->world().find("Canvas/Shop/Name")->getComponent<InputField>();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Mary A");
}

// The content is 1000 tall in a view of 300, so it can scroll by 700. A vertical position of 1 is
// the top; swiping up by 200 pixels pulls the content up and lowers the position.
TEST(UiDriverScroll, DragAndWheelMoveAScrollAreaFromTheScript) {
    testing_support::HeadlessApp h{R"({"name": "Test", "children": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "components": [
           {"type": "RectLayout", "sizeDelta": [200, 300]}, {"type": "Image"}, {"type": "RectMask"},
           {"type": "ScrollRect", "content": "Canvas/List/Content", "horizontal": false,
            "movementType": "clamped"}],
         "children": [{"name": "Content", "components": [
           {"type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "sizeDelta": [0, 1000]}]}]}]}]})"};
    ASSERT_TRUE(h.started);
    ScriptDriver driver{*h.app};
    json dragged = driver.execute("swipe 270 400 270 600 5");
    EXPECT_EQ(dragged["ok"], true) << dragged.dump();
    EXPECT_EQ(dragged["hit"], "Canvas/List");
    EXPECT_EQ(dragged["dragged"], "Canvas/List");
    // Asks the driver again at each call, so it returns the current position and not the one after
    // the swipe.
    auto position = [&] { return driver.execute("tree Canvas/List")["tree"]["normalizedPosition"][1].get<float>(); };
    EXPECT_LT(position(), 1.0f);
    json wheel = driver.execute("scroll 270 480 0 100");
    EXPECT_EQ(wheel["handler"], "Canvas/List");
    EXPECT_FLOAT_EQ(position(), 1.0f) << "wheeled back up to the top, and no further";
    // Nothing scrollable lies at (5, 5), so the wheel has no handler there.
    EXPECT_TRUE(driver.execute("scroll 5 5 0 1")["handler"].is_null());
    EXPECT_EQ(driver.execute("swipe 1 2 3")["ok"], false);
    // Numbers beyond any screen or wheel are refused before the pointer moves (a frame count of 1e19 used to be cast
    // to int unchecked).
    const auto frame = h.app->clock().frameCount();
    EXPECT_EQ(driver.execute("swipe 1 2 3 4 1e19")["error"], "frames must be a number from 1 to 600, not 1e+19");
    EXPECT_EQ(driver.execute("swipe 1 2 3e9 4")["error"],
              "x2 must be a number from -1000000 to 1000000, not 3000000000");
    EXPECT_EQ(driver.execute("scroll 5 5 0 1e30")["error"], "dy must be a number from -10000 to 10000, not 1e+30");
    EXPECT_EQ(driver.execute("scroll 5 5 0 1 2")["error"], "extra words after scroll X Y DX DY: '2'");
    // The refused commands ran no frame at all: their numbers are checked before anything is sent
    // to the app.
    EXPECT_EQ(h.app->clock().frameCount(), frame);
}

} // namespace
