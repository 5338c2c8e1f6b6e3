/*
 * Checks that the animation system keeps the right set of joined components while that set
 * changes. One test hides an animator and adds a line renderer from an end callback, in the middle
 * of a pass. The other makes the system after the components exist and lets them outlive it. Both
 * compare joinedCount() with what happened to the components.
 */
#include <gtest/gtest.h>

#include "anim_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/line_renderer.hpp"

using namespace platform;

namespace {

AnimationClip once(float length) {
    AnimationClip clip;
    clip.length = length;
    clip.tracks.push_back({"", AnimProperty::Position, {{0.0f, {0, 0, 0}}, {length, {1, 0, 0}}}});
    return clip;
}

struct SystemTest : anim_test::AnimWorld {};

TEST_F(SystemTest, ComponentsHiddenOrAddedDuringAPassAreHandledSafely) {
    SceneObject& a = world.createObject("a");
    SceneObject& b = world.createObject("b");
    auto& first = a.addComponent<Animator>();
    auto& second = b.addComponent<Animator>();
    first.addState("go", once(0.25f));
    second.addState("go", once(1.0f));
    LineRenderer* added = nullptr;
    // The clip of first lasts exactly one 0.25 s frame, so this runs inside the first pass, before
    // second has had its turn.
    first.setOnEnd([&](const std::string&) {
        b.setActive(false);
        added = &a.addComponent<LineRenderer>();
        added->setScrollSpeed({1, 0});
    });
    first.play("go");
    second.play("go");
    EXPECT_EQ(system.joinedCount(), 2u);

    frame(0.25f);
    EXPECT_FLOAT_EQ(second.normalizedTime(), 0.0f) << "hidden before its turn in the same pass";
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->textureOffset().x, 0.0f) << "joined during the pass: it waits for the next";
    // Still two: second left when b was hidden, and the new line renderer took its place.
    EXPECT_EQ(system.joinedCount(), 2u);
    frame(0.25f);
    EXPECT_FLOAT_EQ(added->textureOffset().x, 0.25f);

    a.destroy();
    world.processDestroys();
    EXPECT_EQ(system.joinedCount(), 0u);
}

TEST(SystemLateTest, ASystemMadeAfterTheSceneTakesTheShownComponents) {
    World world;
    SceneObject& shown = world.createObject("shown");
    SceneObject& hidden = world.createObject("hidden");
    auto& line = shown.addComponent<LineRenderer>();
    hidden.addComponent<LineRenderer>();
    hidden.setActive(false);
    line.setScrollSpeed({0.5f, 0});
    {
        AnimationSystem system{world};
        EXPECT_EQ(AnimationSystem::of(world), &system);
        EXPECT_EQ(system.joinedCount(), 1u);
        system.onAnimate(0.5f);
        // 0.5 s at a scroll speed of 0.5 gives 0.25.
        EXPECT_FLOAT_EQ(line.textureOffset().x, 0.25f);
    }
    EXPECT_EQ(AnimationSystem::of(world), nullptr);
    shown.setActive(false); // leaving a system that is gone is harmless
    shown.setActive(true);
}

} // namespace
