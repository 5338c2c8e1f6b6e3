#include <gtest/gtest.h>

#include "screens/Zintar_MaskPlus.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace zintar;

namespace {

class MaskPlusTest : public ::testing::Test {
protected:
    void TearDown() override { world.clearAll(); }

    // A list's mask on a 540 x 960 screen: 270 x 480 pixels whose bottom-left corner is at (135, 240).
    Zintar_MaskPlus& mask() {
        SceneObject& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& list = world.createObject("List", &canvas);
        list.addComponent<RectLayout>().setSizeDelta({270, 480});
        return list.addComponent<Zintar_MaskPlus>();
    }

    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    UiSystem ui{world};
    NullRenderer renderer{world, resources};
};

TEST_F(MaskPlusTest, PublishesItsScreenBoundsAndTakesThemBackWhenHidden) {
    Zintar_MaskPlus& plus = mask();
    plus.Publish();
    const Rect expected{0.25f, 0.25f, 0.5f, 0.5f};
    ASSERT_TRUE(renderer.screenClip());
    EXPECT_EQ(*renderer.screenClip(), expected);
    EXPECT_NE(plus.object().getComponent<RectMask>(), nullptr) << "it clips its widgets too";

    plus.object().setActive(false);
    EXPECT_FALSE(renderer.screenClip()) << "a hidden list clips nothing";

    // A clip another mask published since is left alone.
    plus.object().setActive(true);
    const Rect other{0, 0, 1, 0.5f};
    renderer.setScreenClip(other);
    plus.object().setActive(false);
    ASSERT_TRUE(renderer.screenClip());
    EXPECT_EQ(*renderer.screenClip(), other);
}

TEST_F(MaskPlusTest, ARectPartlyOffScreenIsCutToTheScreen) {
    Zintar_MaskPlus& plus = mask();
    plus.object().getComponent<RectLayout>()->setAnchoredPosition({270, 0});
    plus.Publish();
    ASSERT_TRUE(plus.clip());
    EXPECT_FLOAT_EQ(plus.clip()->x, 0.75f);
    EXPECT_FLOAT_EQ(plus.clip()->xMax(), 1.0f);
}

} // namespace
