#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::UiFixture;

namespace {

TEST_F(UiFixture, TheMouseIsOneTouchWithPhases) {
    EXPECT_EQ(Input::touchCount(), 0);
    Input::injectPointerDown({10, 20});
    EXPECT_FALSE(Input::isPointerDown()) << "injected input waits for the next frame";
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::pointerPressedThisFrame());

    Input::injectPointerMove({15, 20});
    Input::injectPointerMove({30, 25});
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touch(0).deltaPosition, (Vec2{20, 5})) << "the whole frame's movement";
    EXPECT_FALSE(Input::pointerPressedThisFrame());

    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);

    Input::injectPointerUp({30, 25});
    frame();
    ASSERT_EQ(Input::touchCount(), 1) << "the touch is still reported on the frame it ends";
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::isPointerDown());
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pointerPosition(), (Vec2{30, 25}));
}

TEST_F(UiFixture, AQuickTapWithinOneFrameIsSeenAsPressedAndReleased) {
    Input::injectPointerDown({5, 5});
    Input::injectPointerDown({6, 6}); // a second down without an up only moves the pointer
    Input::injectPointerUp({6, 6});
    Input::injectPointerUp({7, 7}); // and an up without a down only moves it
    frame();
    EXPECT_TRUE(Input::pointerPressedThisFrame());
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::pointerPosition(), (Vec2{7, 7}));
    EXPECT_EQ(Input::frameEvents().size(), 4u);
    EXPECT_EQ(Input::frameEvents()[1].type, InputEventType::PointerMove);
}

TEST_F(UiFixture, KeysAreDownForOneFrameAndHeldUntilReleased) {
    Input::injectKeyDown("Escape");
    Input::injectText("a");
    Input::injectText("张");
    frame();
    EXPECT_TRUE(Input::keyDown("Escape"));
    EXPECT_TRUE(Input::keyDown("escape")) << "names compare without case";
    EXPECT_FALSE(Input::keyDown("Space"));
    EXPECT_EQ(Input::typedText(), "a张");

    Input::injectKeyDown("Escape"); // a repeat while held
    frame();
    EXPECT_FALSE(Input::keyDown("Escape"));
    EXPECT_TRUE(Input::key("Escape"));
    EXPECT_EQ(Input::typedText(), "");

    Input::injectKeyUp("Escape");
    frame();
    EXPECT_TRUE(Input::keyUp("Escape"));
    EXPECT_FALSE(Input::key("Escape"));
}

} // namespace
