/*
 * Runs the tween helpers for scene objects against a real world, in steps of 0.1 s. The fixture
 * advances the world clock, then the tweens, then carries out pending destroys, and the tests
 * change or destroy objects between those steps to see how running tweens react.
 */
#include <gtest/gtest.h>

#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"

using namespace platform;

namespace {

// Being a component as well as a ColorTarget lets it sit on a scene object and be handed to fade.
struct Tinted : Component, ColorTarget {
    Color color = Color::white();
    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override { color = c; }
};

struct ObjectTweensTest : ::testing::Test {
    World world;
    TweenManager tweens;
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.clock().advance(0.1f);
            tweens.update(0.1f);
            world.processDestroys();
        }
    }
};

TEST_F(ObjectTweensTest, OneAxisMoveLeavesTheOtherAxesFree) {
    SceneObject& block = world.createObject("block");
    block.transform().setPosition({1, 20, 3});
    tweens::move(tweens, block, tweens::Axis::Y, 0.5f, 0.5f).ease(Ease::InOutQuad);
    run(2);
    block.transform().setPosition({7, block.transform().position().y, 9}); // pushed by something else meanwhile
    run(3);
    // Only y belongs to the tween, so the 7 and 9 set halfway through must survive the remaining
    // frames.
    EXPECT_EQ(block.transform().position(), Vec3(7, 0.5f, 9));
}

TEST_F(ObjectTweensTest, LocalRotationSpinsRelativeInSteps) {
    SceneObject& model = world.createObject("model");
    // Three full turns: -120 degrees per 0.1 s, nine times.
    tweens::localRotate(tweens, model, {0, -120, 0}, 0.1f)
        .relative()
        .ease(Ease::Linear)
        .loops(9, LoopType::Incremental);
    run(5);
    // Five steps make -600 degrees, which reads as 120 once wrapped into 0 to 360.
    EXPECT_NEAR(model.transform().localEulerAngles().y, 360.0f - 600.0f + 360.0f, 0.1f);
    run(4);
    // Rounding may leave the angle just below 360 instead of at 0. Adding 0.05 before the modulo
    // brings both close together: 359.99 becomes 0.04.
    EXPECT_NEAR(std::fmod(model.transform().localEulerAngles().y + 0.05f, 360.0f), 0.05f, 0.1f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(ObjectTweensTest, DestroyedTargetsStopSilentlyAndKillByTargetWorks) {
    SceneObject& coin = world.createObject("coin");
    SceneObject& chest = world.createObject("chest");
    auto& tint = chest.addComponent<Tinted>();
    bool completed = false;
    tweens::scale(tweens, coin, 0.0f, 1.0f).onComplete([&] { completed = true; });
    tweens::fade(tweens, tint, 0.0f, 1.0f);
    tweens::localMove(tweens, chest, tweens::Axis::Y, 5.0f, 1.0f);
    run(2);
    coin.destroy();
    // Twelve frames in all, 1.2 s, outlast the 1 s tweens, so a missing completion can't be blamed
    // on time.
    run(10);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tint.color.a, 0.0f);
    EXPECT_EQ(tweens.killTarget(&chest), 0u) << "already finished";

    tweens::localMove(tweens, chest, tweens::Axis::Y, 9.0f, 1.0f);
    run(1);
    // Killed after 0.1 s of 1 s, but with complete set the move still jumps to its end value.
    EXPECT_EQ(tweens.killTarget(&chest, /*complete=*/true), 1u);
    EXPECT_EQ(chest.transform().localPosition().y, 9.0f);
}

} // namespace
