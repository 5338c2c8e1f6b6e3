/*
 * Runs tweens against live UI components and checks their values halfway, at the end and after a
 * target is destroyed. Each step drives one UI frame and then the tween manager, which has its own
 * time step.
 */
#include <gtest/gtest.h>

#include "platform/tween/object_tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "ui_fixture.hpp"

using namespace platform;
using ui_testing::kStretch;
using ui_testing::UiFixture;

namespace {

struct UiTweensTest : UiFixture {
    TweenManager tweens;
    // Tween time moves 0.1 s a step whatever the world clock does, so five steps are half of a
    // one-second tween.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
            tweens.update(0.1f);
        }
    }
};

TEST_F(UiTweensTest, WidgetsGroupsAndRectsAreTweenTargets) {
    SceneObject& root = canvas("Canvas");
    SceneObject& panel = image(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}});
    auto& face = *panel.getComponent<Image>();
    auto& label = rect(panel, "Label", kStretch).addComponent<Text>();
    auto& group = panel.addComponent<CanvasGroup>();
    auto& layout = *panel.getComponent<RectLayout>();

    // Linear easing makes the halfway values plain averages: width 100 to 300 gives 200, group
    // alpha 1 to 0.5 gives 0.75.
    tweens::color(tweens, face, {1, 0, 0, 1}, 1).ease(Ease::Linear);
    tweens::fade(tweens, label, 0.0f, 1).ease(Ease::Linear);
    tweens::fade(tweens, group, 0.5f, 1).ease(Ease::Linear);
    tweens::size(tweens, layout, {300, 40}, 1).ease(Ease::Linear);
    tweens::anchorPosition(tweens, layout, tweens::Axis::Y, 100.0f, 1).ease(Ease::Linear);
    run(5);
    EXPECT_FLOAT_EQ(face.color().g, 0.5f);
    EXPECT_FLOAT_EQ(label.color().a, 0.5f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.75f);
    EXPECT_FLOAT_EQ(layout.rect().width, 200.0f);
    EXPECT_FLOAT_EQ(layout.anchoredPosition().y, 50.0f);
    run(5);
    EXPECT_EQ(face.color(), Color(1, 0, 0, 1));
    EXPECT_EQ(layout.rect().size(), Vec2(300, 40));
    EXPECT_EQ(layout.anchoredPosition(), Vec2(0, 100)) << "the other axis stays";
    // The panel is anchored to the screen centre (270, 480), and the offset of 100 lifts it to
    // 580.
    EXPECT_EQ(layout.screenRect().center(), Vec2(270, 580)) << "the layout follows";
}

TEST_F(UiTweensTest, TweensOfADestroyedImageStopSilently) {
    SceneObject& root = canvas("Canvas");
    SceneObject& icon = image(root, "Icon", kStretch);
    auto& face = *icon.getComponent<Image>();
    bool completed = false;
    auto tween = tweens::color(tweens, face, {0, 0, 0, 1}, 1).onComplete([&] { completed = true; });
    tweens::anchorPosition(tweens, *icon.getComponent<RectLayout>(), {50, 0}, 1);
    run(3);
    face.destroy(); // the component alone; the rect tween goes on
    run(1);
    EXPECT_FALSE(tween.isActive());
    // The tween left is the one on the RectLayout, which outlives the Image.
    EXPECT_EQ(tweens.activeCount(), 1u);
    icon.destroy();
    run(7);
    // Eleven steps make 1.1 s, longer than the colour tween's one second, so the handler was
    // dropped and is not merely still due.
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

} // namespace
