/*
 * Plays the pop-open and shrink-away animation of a panel in a headless world built from a small
 * inline scene. Show activates the panel object, while scale, alpha and interactability are read
 * from its "BG" child, and a finished hide deactivates the panel. The scene text gives "BG" no
 * CanvasGroup, so alpha() relies on one having been added by the time a show has started.
 */
#include <gtest/gtest.h>

#include "platform/app/application.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas_group.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "screens/game_assembly.hpp"
#include "support/headless_app.hpp"

namespace {

using namespace platform;
using namespace zintar;

// A panel "Panel" with its content "BG" (or without it), inactive, in an otherwise empty scene.
class PanelAnimaTest : public ::testing::Test {
protected:
    explicit PanelAnimaTest()
        : headless(R"({"name": "Test", "children": [
        {"name": "Panel", "active": false, "components": [{"type": "Zintar_PanelAnima"}],
         "children": [{"name": "BG"}]},
        {"name": "Bare", "active": false, "components": [{"type": "Zintar_PanelAnima"}]}]})",
                   componentsOnly()) {}

    // The game's components without its start-up (no SDK, no audio).
    static EngineParts componentsOnly() {
        EngineParts parts;
        parts.registerComponents = gameParts().registerComponents;
        return parts;
    }

    // Rounds to the nearest whole frame, because a bare cast would cut 20.99 down to 20: 0.35 s
    // gives 21 frames and 0.16 s gives 10.
    void seconds(float s) { headless.frames(static_cast<int>(s * 60.0f + 0.5f)); }
    SceneObject& panel() { return *headless.app->world().find("Panel"); }
    SceneObject& bg() { return *panel().find("BG"); }
    float scale() { return bg().transform().localScale().x; }
    float alpha() { return bg().getComponent<CanvasGroup>()->alpha(); }
    Zintar_PanelAnima& anima() { return *panel().getComponent<Zintar_PanelAnima>(); }

    testing_support::HeadlessApp headless;
};

TEST_F(PanelAnimaTest, ShowingPopsTheContentOpenWithAnAlphaGroup) {
    Zintar_PanelAnima::Show(panel());
    EXPECT_FLOAT_EQ(scale(), Zintar_PanelAnima::kShowFrom);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    // 18 frames bring the content to its overshoot; the next 21 let it fall back to exactly 1.
    seconds(0.3f);
    EXPECT_NEAR(scale(), Zintar_PanelAnima::kOvershoot, 1e-3f);
    seconds(0.35f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(PanelAnimaTest, ClosingHidesItAfterThreeTenthsHalfSizeAndTransparent) {
    Zintar_PanelAnima::Show(panel());
    seconds(0.7f);
    anima().ClockButtonClick();
    // 9 frames here and 10 after the second click make 19, just past the 0.3 s of one hide. Had
    // the second click restarted the hide, the panel would still be active at the check below.
    seconds(0.15f);
    anima().ClockButtonClick(); // a close while the hide runs starts nothing new
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_FALSE(bg().getComponent<CanvasGroup>()->interactable()) << "no second tap on its way out";
    seconds(0.16f);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FLOAT_EQ(scale(), Zintar_PanelAnima::kHideTo);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);

    // Shown again: full alpha and the show from its start.
    Zintar_PanelAnima::Show(panel());
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_FLOAT_EQ(scale(), Zintar_PanelAnima::kShowFrom);
    EXPECT_TRUE(bg().getComponent<CanvasGroup>()->interactable());
}

TEST_F(PanelAnimaTest, ShowingDuringTheHideKeepsItAndPlaysTheShow) {
    Zintar_PanelAnima::Show(panel());
    seconds(0.7f);
    Zintar_PanelAnima::Hide(panel());
    seconds(0.1f);
    ASSERT_TRUE(anima().IsHiding());
    Zintar_PanelAnima::Show(panel());
    EXPECT_FALSE(anima().IsHiding());
    EXPECT_FLOAT_EQ(scale(), Zintar_PanelAnima::kShowFrom);
    // Runs well past the moment the first hide would have ended, so a hide that was still alive
    // would have deactivated the panel by now.
    seconds(1.0f);
    EXPECT_TRUE(panel().activeSelf()) << "the killed hide hides nothing";
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

TEST_F(PanelAnimaTest, WithoutContentNothingAnimatesAndTheCloseLeavesItShown) {
    SceneObject& bare = *headless.app->world().find("Bare");
    Zintar_PanelAnima::Show(bare);
    EXPECT_TRUE(bare.activeSelf());
    bare.getComponent<Zintar_PanelAnima>()->ClockButtonClick();
    seconds(0.5f);
    EXPECT_TRUE(bare.activeSelf());
    // The screens' helper still closes it, at once.
    Zintar_PanelAnima::Hide(bare);
    // No frame is stepped before this check: without "BG" there is nothing to shrink, so Hide
    // deactivates the object directly.
    EXPECT_FALSE(bare.activeSelf());
}

} // namespace
