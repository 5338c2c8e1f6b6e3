// A hand-built world with an animation system, driven frame by frame, for the animation tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/anim/animation_system.hpp"
#include "platform/scene/world.hpp"

namespace anim_test {

struct AnimWorld : ::testing::Test {
    platform::World world;
    platform::AnimationSystem system{world};

    // One frame of `dt` seconds in the order of the frame loop, animation after the frame hooks.
    void frame(float dt) {
        world.clock().advance(dt);
        world.runStarts();
        world.runFrameHooks();
        system.onAnimate(world.clock().deltaTime());
        world.runLateFrameHooks();
        world.processDestroys();
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
};

inline void expectNear(platform::Vec3 actual, platform::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace anim_test
