/*
 * Checks how objects are pooled and where the pool's objects come from. A pool copies one template
 * object, hands out free members oldest first and makes a new copy when none is free. The pool
 * manager keeps one pool per path and gets the first object of each through the resource manager.
 * That manager either returns a shared, switched-off prototype or a fresh copy of it. The tests
 * also destroy objects behind the pool's back, since members are scene objects that can die while
 * the pool still lists them.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_PoolData.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;
using platform::log::Level;

namespace {

class PoolTest : public sdk_test::SdkAppTest {
protected:
    // The template is given a parent so that the tests can check that copies are placed beside it.
    SceneObject& makeTemplate() {
        SceneObject& parent = world().createObject("Panel");
        return world().createObject("coin", &parent);
    }
};

TEST_F(PoolTest, CreatedCopiesStayOffAndComeOutInCreationOrderBeforeNewOnes) {
    SceneObject& original = makeTemplate();
    PomeruSDK_PoolData pool(&original);
    pool.Create(15);
    ASSERT_EQ(pool.FreeCount(), 15u);
    std::vector<SceneObject*> made;
    for (const auto& member : pool.poolList) {
        EXPECT_FALSE(member->activeSelf());
        EXPECT_EQ(member->parent(), original.parent());
        // Remembered in list order, because GetObj takes members off the free list and the order
        // could not be read from it afterwards.
        made.push_back(member.get());
    }
    for (SceneObject* expected : made) {
        SceneObject* got = pool.GetObj();
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->activeSelf());
    }
    // All 15 are out by now, so this one has to be a new copy, and it arrives switched on like the
    // others.
    SceneObject* fresh = pool.GetObj();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(std::find(made.begin(), made.end(), fresh), made.end());
    EXPECT_TRUE(fresh->activeSelf());
}

TEST_F(PoolTest, FreeListIsFirstInFirstOutAndAMemberHandedBackTwiceComesOutOnce) {
    SceneObject& original = makeTemplate();
    PomeruSDK_PoolData pool(&original);
    SceneObject* a = pool.GetObj();
    SceneObject* b = pool.GetObj();
    pool.PushObj(a);
    pool.PushObj(b);
    // a is still free, so handing it back again is ignored. If it were listed twice, two callers
    // could be given the same object.
    pool.PushObj(a);
    EXPECT_EQ(pool.FreeCount(), 2u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.GetObj(), a);
    EXPECT_EQ(pool.GetObj(), b);
    // Both members are out again and the second push left no trace, so a new copy is made.
    SceneObject* c = pool.GetObj();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST_F(PoolTest, DestroyedMembersAreSkippedAndADeadTemplateWithNothingFreeGivesNone) {
    SceneObject& original = makeTemplate();
    PomeruSDK_PoolData pool(&original);
    pool.Create(2);
    // Taken before anything is destroyed, while both list entries still point to living objects.
    SceneObject* first = pool.poolList.front().get();
    SceneObject* second = pool.poolList.back().get();
    first->destroy();
    original.destroy();
    // Runs a frame so that the destruction has taken place before the pool is asked.
    frames(1);
    // The dead member at the front is passed over. The second one still works although the
    // template is gone, since handing out a free member needs no copying.
    EXPECT_EQ(pool.GetObj(), second);
    platform::log::clearRecent();
    // Nothing is free and there is nothing left to copy, so the result is null and callers have to
    // check for it.
    EXPECT_EQ(pool.GetObj(), nullptr);
    EXPECT_TRUE(logged(Level::Error, "template has been destroyed"));
}

TEST_F(PoolTest, ManagerMakesTheFirstLoadedObjectThePoolTemplate) {
    PomeruSDK_PoolMgr& manager = PomeruSDK_PoolMgr::GetInstance();
    SceneObject* first = manager.GetObj("prefab/other/gold");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "gold");
    ASSERT_EQ(manager.poolDic.count("prefab/other/gold"), 1u);
    // The first object serves both as the caller's object and as the template for later copies. If
    // the caller destroys it, the pool can make no new members.
    EXPECT_EQ(manager.poolDic.at("prefab/other/gold").Template(), first);
    SceneObject* second = manager.GetObj("prefab/other/gold");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // A name never seen: the object becomes the template of a new pool, left switched on.
    SceneObject& loose = world().createObject("loose");
    manager.PushObj("loose", &loose);
    EXPECT_TRUE(loose.activeSelf());
    // The object stays in use and is not listed as free, so a GetObj under this name would not
    // return it.
    EXPECT_EQ(manager.poolDic.at("loose").FreeCount(), 0u);

    platform::log::clearRecent();
    EXPECT_EQ(manager.GetObj("prefab/other/none"), nullptr);
    EXPECT_EQ(manager.poolDic.count("prefab/other/none"), 0u);
    // The message gives the full path with the game folder in front, although the caller passed
    // the short name.
    EXPECT_TRUE(logged(Level::Error, "Game/prefab/other/none"));
}

TEST_F(PoolTest, LoadWithoutCopyingGivesOneSwitchedOffPersistentPrototypePerPath) {
    PomeruSDK_ResMgr& resources = PomeruSDK_ResMgr::GetInstance();
    SceneObject* prototype = resources.Load<SceneObject>("prefab/other/gold");
    ASSERT_NE(prototype, nullptr);
    EXPECT_FALSE(prototype->activeSelf());
    EXPECT_TRUE(prototype->persistent());
    EXPECT_EQ(resources.Load<SceneObject>("prefab/other/gold"), prototype);
    // LoadByPath takes the path with the game folder. Both ways lead to the same prototype, so a
    // change to it is seen by everyone who loads that path.
    EXPECT_EQ(resources.LoadByPath<SceneObject>("Game/prefab/other/gold"), prototype);

    SceneObject* copy1 = resources.Load<SceneObject>("prefab/other/gold", true);
    SceneObject* copy2 = resources.Load<SceneObject>("prefab/other/gold", true);
    ASSERT_NE(copy1, nullptr);
    EXPECT_NE(copy1, copy2);
    EXPECT_NE(copy1, prototype);
    // Copies are switched on although the prototype they come from is off.
    EXPECT_TRUE(copy1->activeSelf());
    EXPECT_EQ(copy1->parent(), nullptr);

    EXPECT_EQ(resources.Load<SceneObject>("prefab/other/missing", true), nullptr);
    // The flag chooses between the SDK's own folder and the game's, which is "Game" here because
    // the fixture sets GameName.
    EXPECT_EQ(PomeruSDK_ResMgr::FolderPath("a/b", true), "PomeruSDK/a/b");
    EXPECT_EQ(PomeruSDK_ResMgr::FolderPath("a/b", false), "Game/a/b");
}

} // namespace
