/*
 * Checks the SDK's helper functions one by one: seeded shuffling, picking a row by weight,
 * converting points between parents, setting size and opacity, filling a list with items and
 * ordering siblings. The helpers work on live scene objects, so the tests build small hierarchies
 * in the fixture's world and read back transforms, child order and active flags. Random results
 * are made repeatable by seeding the world's generator, or avoided by passing the draw in
 * directly. The positions and weights are picked so that a wrong coordinate space or a wrong row
 * gives a visibly different result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDK_OtherTool.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;
using platform::Vec3;
using platform::log::Level;

namespace {

using OtherToolTest = sdk_test::SdkAppTest;

TEST_F(OtherToolTest, RandomListShufflesInPlaceTheSameWayForTheSameSeed) {
    std::vector<int> first(20);
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second = first;
    // The shuffle draws from the world's generator, so the same seed has to be set before each of
    // the two shuffles.
    world().random().seed(7);
    // The result is the very container passed in, not a copy.
    EXPECT_EQ(&PomeruSDK_OtherTool::RandomList(first), &first);
    world().random().seed(7);
    PomeruSDK_OtherTool::RandomList(second);
    EXPECT_EQ(first, second);
    // Sorting must give back 0 to 19, which shows that no value was lost or doubled. The later
    // check against identity shows that the order did change.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(20);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    EXPECT_NE(first, identity);

    int array[] = {1, 2, 3, 4, 5, 6};
    PomeruSDK_OtherTool::RandomList(array);
    // identity starts at 0, so one step in it reads 1 to 6, the values of the array.
    EXPECT_TRUE(std::is_permutation(std::begin(array), std::end(array), std::begin(identity) + 1));
    std::vector<int> empty;
    EXPECT_TRUE(PomeruSDK_OtherTool::RandomList(empty).empty());
}

TEST_F(OtherToolTest, WeightedPickNeverTakesARowWithoutPositiveWeight) {
    using Table = std::vector<PomeruSDK_ChanceBase>;
    struct Case {
        Table table;
        // Handed to chanceIndexForDraw in place of a random number, which makes the borders
        // between rows testable exactly.
        float draw;
        int row;
    };
    // The second number of each row is its weight and the total is 4. Draws from 0 up to but not
    // including 1 give row 0, draws from 1 up to 4 give row 2, and row 1 has no width. The result
    // is the row's index, not its first number 10, 11 or 12.
    const Table oneZeroThree = {{10, 1}, {11, 0}, {12, 3}};
    const Case cases[] = {
        {oneZeroThree, 0.0f, 0},      {oneZeroThree, 0.999f, 0},    {oneZeroThree, 1.0f, 2},
        {oneZeroThree, 3.999f, 2},    {oneZeroThree, 4.0f, 0}, // a draw equal to the total: the first positive row
        {{{0, 0}, {1, 5}}, 5.0f, 1},  {{{0, 0}, {1, 5}}, 0.0f, 1},  {{{0, -2}, {1, 3}}, 0.0f, 1},
        {{{0, -2}, {1, 3}}, 3.0f, 1}, {{{0, 0}, {1, 0}}, 0.0f, -1}, {{}, 0.0f, -1},
    };
    // In the rows with -2, the negative weight counts as nothing: the total is 3, not 1, and a
    // draw of 3.0 still gives row 1. Tables without a positive weight give -1.
    for (const Case& c : cases) EXPECT_EQ(PomeruSDK_OtherTool::chanceIndexForDraw(c.table, c.draw), c.row) << c.draw;

    int counts[3] = {};
    // The result is used directly as an index, which holds because this table has positive weights
    // and so does not give -1.
    for (int i = 0; i < 2000; ++i) ++counts[PomeruSDK_OtherTool::getChanceByRateTable(oneZeroThree)];
    EXPECT_EQ(counts[1], 0);
    // Weights 1 and 3 out of 4 lead to about 500 and 1500 of the 2000 draws. The bounds lie far
    // enough below that chance should not break them.
    EXPECT_GT(counts[0], 350);
    EXPECT_GT(counts[2], 1300);
}

TEST_F(OtherToolTest, WeightedPickWithoutPositiveWeightWarnsAndGivesMinusOne) {
    // An empty table, one of zeros and one with a negative weight all have nothing to pick. The
    // log is cleared for each, so each has to give its own warning.
    for (const auto& table : {std::vector<PomeruSDK_ChanceBase>{}, std::vector<PomeruSDK_ChanceBase>{{0, 0}, {1, 0}},
                              std::vector<PomeruSDK_ChanceBase>{{0, -1}}}) {
        platform::log::clearRecent();
        EXPECT_EQ(PomeruSDK_OtherTool::getChanceByRateTable(table), -1);
        EXPECT_TRUE(logged(Level::Warning, "getChanceByRateTable"));
    }
}

TEST_F(OtherToolTest, RelativePointServesAsTheLocalPositionUnderAnotherParent) {
    SceneObject& goal = world().createObject("goal");
    goal.transform().setPosition({1, 0, 0});
    goal.transform().setEulerAngles({0, 90, 0});
    goal.transform().setLocalScale({2, 2, 2});
    // Goal and parent differ in position and rotation, and goal is scaled too, so leaving out
    // either conversion would miss the expected point.
    SceneObject& parent = world().createObject("parent");
    parent.transform().setPosition({0, 5, 0});
    parent.transform().setEulerAngles({0, 0, 45});
    SceneObject& self = world().createObject("self", &parent);

    const Vec3 po{1, 2, 3};
    // The result is a point in the space of self's parent, not of self, which is why it can be set
    // as the local position. The world position then has to equal goal's own transform of the same
    // point.
    self.transform().setLocalPosition(PomeruSDK_OtherTool::relativeOtherPo(goal, self, po));
    const Vec3 want = goal.transform().transformPoint(po);
    const Vec3 got = self.transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);

    // An object without a parent has its local position in world space, so here the result should
    // be the world point itself.
    SceneObject& root = world().createObject("root");
    const Vec3 asRoot = PomeruSDK_OtherTool::relativeOtherPo(goal, root, po);
    EXPECT_NEAR(asRoot.x, want.x, 1e-4f);
    EXPECT_NEAR(asRoot.z, want.z, 1e-4f);
}

TEST_F(OtherToolTest, SceneNameIsTheActiveScene) {
    EXPECT_EQ(PomeruSDK_OtherTool::GetCurSceneName(), "Test");
}

TEST_F(OtherToolTest, SizeAndOpacitySettersChangeOnlyWhatTheyAreGiven) {
    SceneObject& object = world().createObject("item");
    auto& rect = object.addComponent<platform::RectLayout>();
    rect.setSizeDelta({100, 40});
    // Height comes first, then width. The height of 0 is skipped, so 100 by 40 becomes 200 by 40.
    // The next call sets the height to 50 and skips the width of -1.
    PomeruSDK_OtherTool::setHOrW(&object, 0, 200);
    EXPECT_EQ(rect.rect().size(), platform::Vec2(200, 40));
    PomeruSDK_OtherTool::setHOrW(&rect, 50, -1);
    EXPECT_EQ(rect.rect().size(), platform::Vec2(200, 50));
    SceneObject& plain = world().createObject("plain");
    // An object without a RectLayout is left as it is, and none is added to it. A null object is
    // accepted; the cast is there to choose the overload.
    PomeruSDK_OtherTool::setHOrW(&plain, 10, 10);
    PomeruSDK_OtherTool::setHOrW(static_cast<SceneObject*>(nullptr), 10, 10);
    EXPECT_EQ(plain.getComponent<platform::RectLayout>(), nullptr);

    auto& image = object.addComponent<platform::Image>();
    image.setColor({0.2f, 0.4f, 0.6f, 1.0f});
    PomeruSDK_OtherTool::setOpacity(&image, 0.3f);
    EXPECT_EQ(image.color().r, 0.2f);
    EXPECT_EQ(image.color().g, 0.4f);
    EXPECT_EQ(image.color().b, 0.6f);
    EXPECT_EQ(image.color().a, 0.3f);
    // Opacity is stored as given and not limited to 1.
    PomeruSDK_OtherTool::setOpacity(&image, 1.5f);
    EXPECT_EQ(image.color().a, 1.5f);
}

class ItemsPoolTest : public OtherToolTest {
protected:
    // The parent sits at height 10 so that local and world positions of its children differ, which
    // the copying test depends on.
    SceneObject& parentWith(int children) {
        SceneObject& pa = world().createObject("List");
        pa.transform().setPosition({0, 10, 0});
        for (int i = 0; i < children; ++i) world().createObject("item" + std::to_string(i), &pa);
        return pa;
    }
};

TEST_F(ItemsPoolTest, SurplusChildrenAreSwitchedOff) {
    SceneObject& pre = world().createObject("pre");
    SceneObject& pa = parentWith(5);
    // The first three children are reused in their order, so no copy of pre is needed, and the two
    // left over are switched off but stay in the list.
    const std::vector<SceneObject*> items = PomeruSDK_OtherTool::cloneItemsPool(pre, pa, 3);
    ASSERT_EQ(items.size(), 3u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(pa.child(k).activeSelf(), k < 3) << k;
        if (k < 3) {
            EXPECT_EQ(items[k], &pa.child(k));
        }
    }
    // Asking for more again switches them back on.
    pa.child(0).setActive(false);
    EXPECT_EQ(PomeruSDK_OtherTool::cloneItemsPool(pre, pa, 5).size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(pa.child(k).activeSelf()) << k;
    // Asking for none switches all children off and returns an empty list.
    EXPECT_TRUE(PomeruSDK_OtherTool::cloneItemsPool(pre, pa, 0).empty());
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(pa.child(k).activeSelf()) << k;
}

TEST_F(ItemsPoolTest, MissingItemsAreCopiesKeepingTheirPlaceInTheWorld) {
    SceneObject& pre = world().createObject("pre");
    pre.transform().setPosition({3, 4, 5});
    SceneObject& pa = parentWith(1);
    // One child exists, so two copies of pre are added after it to reach three.
    const std::vector<SceneObject*> items = PomeruSDK_OtherTool::cloneItemsPool(pre, pa, 3);
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(pa.childCount(), 3u);
    EXPECT_EQ(items[0]->name(), "item0");
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(items[k], &pa.child(k));
        EXPECT_NE(items[k], &pre);
        EXPECT_EQ(items[k]->transform().position(), Vec3(3, 4, 5));
        // The world position stays that of pre, so the local one is (3, 4, 5) minus the parent's
        // (0, 10, 0), which is (3, -6, 5).
        EXPECT_EQ(items[k]->transform().localPosition(), Vec3(3, -6, 5));
    }

    SceneObject& fromTemplate = parentWith(0);
    // This overload takes a template path, and the path includes the game folder.
    const std::vector<SceneObject*> golds =
        PomeruSDK_OtherTool::cloneItemsPool("Game/prefab/other/gold", fromTemplate, 2);
    ASSERT_EQ(golds.size(), 2u);
    EXPECT_EQ(golds[1]->parent(), &fromTemplate);
    EXPECT_NE(golds[0]->getComponent<platform::Image>(), nullptr);
}

TEST_F(ItemsPoolTest, AMissingTemplateMakesNoItemsAndSaysSo) {
    SceneObject& pa = parentWith(1);
    // The result holds just the child that was there, so it can be shorter than the number asked
    // for. Callers should go by its size.
    EXPECT_EQ(PomeruSDK_OtherTool::cloneItemsPool("Game/prefab/other/none", pa, 3).size(), 1u);
    EXPECT_TRUE(logged(Level::Error, "cloneItemsPool"));
}

TEST_F(OtherToolTest, DrawingOrderFollowsRowsAndColumns) {
    SceneObject& pa = world().createObject("Grid");
    // Creates the children in the order of the calls, which is not yet the order either sorting
    // should give.
    auto at = [&](const char* name, float x, float y) {
        SceneObject& o = world().createObject(name, &pa);
        o.transform().setLocalPosition({x, y, 0});
        return &o;
    };
    SceneObject* right = at("right", 10, 0);
    SceneObject* left = at("left", -10, 0);
    SceneObject* top = at("top", 0, 50);
    // 0.9 drops to the row 0 as well.
    SceneObject* nearRight = at("nearRight", 20, 0.9f);
    const std::vector<SceneObject*> list = {right, left, top, nearRight};
    // Reads the names in sibling order, which is what SetSlib changes; list itself is not looked
    // at again.
    auto order = [&] {
        std::vector<std::string> names;
        for (const auto& child : pa.children()) names.push_back(child->name());
        return names;
    };
    // The row at 50 comes first, then row 0 from left to right: -10, 10, 20. If 0.9 counted as a
    // row of its own, nearRight would come before left.
    PomeruSDK_OtherTool::SetSlib(list, true, true);
    EXPECT_EQ(order(), (std::vector<std::string>{"top", "left", "right", "nearRight"}));
    // With both flags turned round, the rows and the order within a row are both reversed: 20, 10,
    // -10, and top last.
    PomeruSDK_OtherTool::SetSlib(list, false, false);
    EXPECT_EQ(order(), (std::vector<std::string>{"nearRight", "right", "left", "top"}));
}

} // namespace
