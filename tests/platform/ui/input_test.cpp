/*
 * Checks how injected pointer, key and text events turn into the input state that game code reads.
 * Injecting only queues an event; frame() applies the queue and works out phases, movement and the
 * pressed or released flags for that one frame. Tests therefore inject first, step a frame and
 * then read.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::UiFixture;

namespace {

// Follows one touch through its phases, one frame each: Began, Moved, Stationary, Ended, then
// gone. The two moves within one frame add up to (30 - 10, 25 - 20) = (20, 5). The pointer keeps
// its last position after the touch has ended.
TEST_F(UiFixture, TheMouseIsOneTouchWithPhases) {
    EXPECT_EQ(input().touchCount(), 0);
    input().injectPointerDown({10, 20});
    EXPECT_FALSE(input().isPointerDown()) << "injected input waits for the next frame";
    frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input().pointerPressedThisFrame());

    input().injectPointerMove({15, 20});
    input().injectPointerMove({30, 25});
    frame();
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().touch(0).deltaPosition, (Vec2{20, 5})) << "the whole frame's movement";
    EXPECT_FALSE(input().pointerPressedThisFrame());

    frame();
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Stationary);

    input().injectPointerUp({30, 25});
    frame();
    ASSERT_EQ(input().touchCount(), 1) << "the touch is still reported on the frame it ends";
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input().isPointerDown());
    frame();
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_EQ(input().pointerPosition(), (Vec2{30, 25}));
}

// "Mouse X" and "Mouse Y" are the frame's pointer movement in reference pixels of the base canvas, divided by 20.
TEST_F(UiFixture, PointerAxesCountReferencePixels) {
    // At 540 x 960 a move of 100 pixels gives 100 / 20 = 5. At 1080 x 1920 the same move is 50
    // reference pixels and gives 2.5.
    struct Case {
        int width, height;
        platform::Vec2 move;
        float x, y;
    } cases[] = {
        {540, 960, {100, -40}, 5.0f, -2.0f}, // the reference size: one pixel is one reference pixel
        {1080, 1920, {100, 0}, 2.5f, 0.0f},  // twice the size: a pixel is half a reference pixel
    };
    canvas("Game").getComponent<Canvas>()->setReferenceResolution({540, 960});
    canvas("Sdk", 9).getComponent<Canvas>()->setReferenceResolution({2000, 3000}); // layers above do not count
    for (const Case& c : cases) {
        setScreenSize(c.width, c.height);
        // In the second round the pointer was last released at (300, 160), so this press is a
        // jump. It must not count as movement.
        press({200, 200});
        EXPECT_EQ(input().axis("Mouse X"), 0.0f) << "no movement yet";
        moveTo(platform::Vec2{200, 200} + c.move);
        EXPECT_FLOAT_EQ(input().axis("Mouse X"), c.x) << c.width;
        EXPECT_FLOAT_EQ(input().axis("Mouse Y"), c.y) << c.width;
        frame();
        EXPECT_EQ(input().axis("Mouse X"), 0.0f) << "only the frame's movement";
        release(platform::Vec2{200, 200} + c.move);
    }
    EXPECT_EQ(input().axis("Wheel"), 0.0f);
}

// Both flags hold in the same frame, so a tap shorter than a frame is not lost. The events that
// make no sense as a press or release stay in the list as moves, which keeps four events and the
// last position, (7, 7).
TEST_F(UiFixture, AQuickTapWithinOneFrameIsSeenAsPressedAndReleased) {
    input().injectPointerDown({5, 5});
    input().injectPointerDown({6, 6}); // a second down without an up only moves the pointer
    input().injectPointerUp({6, 6});
    input().injectPointerUp({7, 7}); // and an up without a down only moves it
    frame();
    EXPECT_TRUE(input().pointerPressedThisFrame());
    EXPECT_TRUE(input().pointerReleasedThisFrame());
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input().pointerPosition(), (Vec2{7, 7}));
    EXPECT_EQ(input().frameEvents().size(), 4u);
    EXPECT_EQ(input().frameEvents()[1].type, InputEventType::PointerMove);
}

// keyDown and keyUp hold for the one frame of the change, and key for as long as the key is down.
// Typed text is collected in the order it was injected and is empty again on the next frame.
TEST_F(UiFixture, KeysAreDownForOneFrameAndHeldUntilReleased) {
    input().injectKeyDown("Escape");
    input().injectText("a");
    input().injectText("张");
    frame();
    EXPECT_TRUE(input().keyDown("Escape"));
    EXPECT_TRUE(input().keyDown("escape")) << "names compare without case";
    EXPECT_FALSE(input().keyDown("Space"));
    EXPECT_EQ(input().typedText(), "a张");

    input().injectKeyDown("Escape"); // a repeat while held
    frame();
    EXPECT_FALSE(input().keyDown("Escape"));
    EXPECT_TRUE(input().key("Escape"));
    EXPECT_EQ(input().typedText(), "");

    input().injectKeyUp("Escape");
    frame();
    EXPECT_TRUE(input().keyUp("Escape"));
    EXPECT_FALSE(input().key("Escape"));
}

} // namespace
