/*
 * Checks the tree of scene objects: how world poses follow from local ones, and how reparenting,
 * lookup by path, sibling order, layers and visibility behave. Each tree test builds a few objects
 * in its own World, changes one and reads the result back through both its own and its inherited
 * state. No frame is run, so the expectations hold right after the call.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/world.hpp"

using namespace platform;

namespace {

// Compares each axis with an absolute tolerance, since rotations worked out in floats rarely give
// exact values.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Hierarchy, WorldPoseFollowsTheParentChain) {
    World world;
    SceneObject& parent = world.createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& child = world.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 1});

    // Parent yaw 90 turns local +Z into world +X; scale 2 doubles the offset.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    expectNear(child.transform().eulerAngles(), {0, 90, 0});

    // The reverse of the sum above: the world offset from the parent is (0, 4, 0), the yaw leaves
    // Y alone and scale 2 halves it to (0, 2, 0).
    child.transform().setPosition({10, 4, 0});
    expectNear(child.transform().localPosition(), {0, 2, 0});
    expectNear(parent.transform().inverseTransformPoint(parent.transform().transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Hierarchy, ReparentingKeepsTheWorldPose) {
    World world;
    SceneObject& a = world.createObject("a");
    a.transform().setLocalPosition({5, 0, 0});
    SceneObject& b = world.createObject("b");
    b.transform().setLocalPosition({1, 1, 1});
    // By default the world position stays, so the local one becomes (1, 1, 1) - (5, 0, 0) = (-4,
    // 1, 1).
    b.setParent(&a);
    expectNear(b.transform().position(), {1, 1, 1});
    expectNear(b.transform().localPosition(), {-4, 1, 1});
    // With false the local position is kept instead, and without a parent it becomes the world
    // position, so the object moves.
    b.setParent(nullptr, false);
    expectNear(b.transform().position(), {-4, 1, 1});
}

TEST(Hierarchy, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 set, expected;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 60}, {30, 45, 60}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, 0, 370}, {0, 0, 10}},  {{0, 180, 0}, {0, 180, 0}},
    };
    // Angles come back in one form whatever was set: -90 reads as 270 and 370 as 10. The tolerance
    // is in degrees and wider than the default because the angles are recovered from a quaternion.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        expectNear(Quat::euler(c.set).eulerAngles(), c.expected, 1e-2f);
    }
}

TEST(Hierarchy, FindByNameAndPathAndSiblingOrder) {
    World world;
    SceneObject& canvas = world.createObject("Canvas");
    SceneObject& bg = world.createObject("BG", &canvas);
    SceneObject& score = world.createObject("ScorePanel", &bg);
    SceneObject& other = world.createObject("Other", &bg);
    score.setActive(false);

    EXPECT_EQ(world.find("Canvas/BG/ScorePanel"), &score) << "hidden objects are found too";
    EXPECT_EQ(canvas.find("BG/Other"), &other);
    EXPECT_EQ(world.find("Canvas/Nope"), nullptr);
    EXPECT_EQ(world.findByName("Other"), &other);
    EXPECT_EQ(score.path(), "Canvas/BG/ScorePanel");

    EXPECT_EQ(other.siblingIndex(), 1);
    // Moving it to the front pushes the score panel from index 0 to 1.
    other.setAsFirstSibling();
    EXPECT_EQ(other.siblingIndex(), 0);
    EXPECT_EQ(&bg.child(1), &score);
    // An index past the end is clamped: with two children, 99 means 1.
    other.setSiblingIndex(99);
    EXPECT_EQ(other.siblingIndex(), 1);
}

TEST(Hierarchy, UnknownLayerNameChangesNothing) {
    World world;
    world.layers().define(8, "Min");
    SceneObject& o = world.createObject("o");
    EXPECT_TRUE(o.setLayer(std::string_view("Min")));
    EXPECT_EQ(o.layer(), 8);
    log::clearRecent();
    // A failed lookup returns false, leaves layer 8 in place and logs one warning.
    EXPECT_FALSE(o.setLayer(std::string_view("NoSuchLayer")));
    EXPECT_EQ(o.layer(), 8);
    ASSERT_EQ(log::recent(5).size(), 1u);
    EXPECT_EQ(log::recent(1)[0].level, log::Level::Warning);
}

TEST(Hierarchy, HidingAParentHidesTheSubtreeButKeepsActiveSelf) {
    World world;
    SceneObject& a = world.createObject("a");
    SceneObject& b = world.createObject("b", &a);
    a.setActive(false);
    // The object's own flag is untouched by its parent; only the combined state turns false, which
    // is why detaching b shows it again.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    b.setParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy()) << "moved out from under the hidden parent";
}

} // namespace
