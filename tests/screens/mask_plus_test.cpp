/*
 * Checks how a list's mask turns its rectangle into a clip in fractions of the screen, hands it to
 * the renderer and withdraws it when hidden, and which camera it measures with. The fixture joins
 * a bare world, a UI system and a renderer that draws nothing, and the tests call Publish directly
 * instead of running frames.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/ui_system.hpp"
#include "screens/Zintar_MaskPlus.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace zintar;

namespace {

class MaskPlusTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the renderer and UI system would go before the
    // world. Clearing the objects here lets the masks shut down while both still exist.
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
    // As fractions of the screen: 135 / 540 and 240 / 960 give the corner 0.25, 0.25, and 270 /
    // 540 and 480 / 960 give the size 0.5, 0.5.
    const Rect expected{0.25f, 0.25f, 0.5f, 0.5f};
    ASSERT_TRUE(renderer.screenClip());
    EXPECT_EQ(*renderer.screenClip(), expected);
    const auto global = renderer.globalVector(Renderer::kMaskClip);
    ASSERT_TRUE(global) << "published as the shaders' global";
    // The shaders get two corners instead of a corner and a size, so the last two numbers are 0.25
    // + 0.5 = 0.75.
    EXPECT_EQ(*global, (std::array<float, 4>{0.25f, 0.25f, 0.75f, 0.75f}));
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
    // Moved 270 pixels right, the list spans 405 to 675 on a screen 540 wide: its left edge is 405
    // / 540 = 0.75 and its right edge is cut to 1.
    plus.object().getComponent<RectLayout>()->setAnchoredPosition({270, 0});
    plus.Publish();
    ASSERT_TRUE(plus.clip());
    EXPECT_FLOAT_EQ(plus.clip()->x, 0.75f);
    EXPECT_FLOAT_EQ(plus.clip()->xMax(), 1.0f);
}

// Without `cam` the clip is measured on its canvas's camera, else the main one; an object merely named like a camera
// is never looked up.
TEST_F(MaskPlusTest, WithoutItsCameraItUsesItsCanvassCameraElseTheMainOne) {
    Zintar_MaskPlus& plus = mask();
    // With no camera in the world the answer is null, so callers have to allow for that.
    EXPECT_EQ(plus.ClipCamera(), nullptr);
    world.createObject("XXXXXXX");
    SceneObject& main = world.createObject("Main Camera");
    main.setTag(std::string(Camera::kMainTag));
    Camera& mainCamera = main.addComponent<Camera>();
    EXPECT_EQ(plus.ClipCamera(), &mainCamera);

    SceneObject& ui = world.createObject("UICamera");
    Camera& uiCamera = ui.addComponent<Camera>();
    auto* canvas = world.find("Canvas")->getComponent<Canvas>();
    // The canvas is given both camera mode and a camera before its camera is expected to win over
    // the main one.
    canvas->setRenderMode(CanvasRenderMode::Camera);
    canvas->setCamera(&ui);
    EXPECT_EQ(plus.ClipCamera(), &uiCamera);

    SceneObject& own = world.createObject("Own");
    Camera& ownCamera = own.addComponent<Camera>();
    // The mask's own camera comes first, although the canvas's and the main one are both still
    // present.
    plus.cam = &ownCamera;
    EXPECT_EQ(plus.ClipCamera(), &ownCamera);
}

} // namespace
