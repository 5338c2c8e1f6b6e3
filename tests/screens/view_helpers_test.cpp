/*
 * Checks small view components (camera shake, self-removing effects, button dip, model rotation)
 * and the camera's viewport limits in a tiny scene written inline, without the play scene. Time
 * passes only when a test runs frames, so durations are counted in steps of a sixtieth of a
 * second. Effects are built from templates the fixture writes beforehand, and their removal is
 * observed through references that turn false when the object is gone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/particle_effect.hpp"
#include "platform/app/application.hpp"
#include "platform/render/camera.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "screens/Zintar_ButtonAction.hpp"
#include "screens/Zintar_EffectCallBack.hpp"
#include "screens/Zintar_ShakeCamera.hpp"
#include "screens/game_assembly.hpp"
#include "support/headless_app.hpp"

namespace {

using namespace platform;
using namespace zintar;

// Takes just the component registration from the game's parts, so the JSON below can name game
// types while the other parts keep their defaults.
EngineParts componentsOnly() {
    EngineParts parts;
    parts.registerComponents = gameParts().registerComponents;
    return parts;
}

class ViewHelpersTest : public ::testing::Test {
protected:
    ViewHelpersTest()
        : headless(R"({"name": "Test", "children": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Zintar_ShakeCamera"}]},
            {"name": "EffectPoint"},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Button", "components": [
                {"type": "RectLayout", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"},
                {"type": "Zintar_ButtonAction"}]}]}]})",
                   componentsOnly()) {
        // Emits for 0.2 s with particles living 0.3 s, so it is finished after about 0.5 s. The
        // tests wait 0.6 s for that reason, and changing these numbers means changing the waits.
        headless.assets.write("Effects/09_hecheng.json", R"({"name": "09_hecheng", "components": [
            {"type": "Zintar_EffectCallBack"},
            {"type": "ParticleEffect", "count": 3, "duration": 0.2, "lifetime": 0.3}]})");
        // A duration of 0 with a lifetime of 0.3 s separates the end of emission from the end of
        // the particles.
        headless.assets.write("Effects/spark.json", R"({"name": "spark", "components": [
            {"type": "Zintar_EffectCallBack"},
            {"type": "ParticleEffect", "count": 3, "duration": 0, "lifetime": 0.3}]})");
        headless.assets.write("Effects/holder.json",
                              R"({"name": "holder", "children": [{"template": "Effects/09_hecheng"}]})");
    }

    // Rounds to the nearest whole frame: 0.07 s is 4.2 and runs 4 frames, 0.05 s runs 3.
    void seconds(float s) { headless.frames(static_cast<int>(s * 60.0f + 0.5f)); }
    World& world() { return headless.app->world(); }
    Camera& camera() { return *world().find("Main Camera")->getComponent<Camera>(); }
    Zintar_ShakeCamera& shaker() { return *world().find("Main Camera")->getComponent<Zintar_ShakeCamera>(); }
    SceneObject* effect(std::string_view path, SceneObject* parent) {
        return world().require<Templates>().instantiate(path, parent);
    }

    testing_support::HeadlessApp headless;
};

TEST_F(ViewHelpersTest, TwoShakesWithinTheirTimeAreOneShakeOfTwoTenthsThenTheEdgesAreBack) {
    ASSERT_TRUE(headless.started);
    headless.frames(1);
    shaker().shake();
    headless.frames(1);
    EXPECT_TRUE(shaker().isshakeCamera);
    const Vec2 first = camera().viewportPosition();
    EXPECT_NE(first.x, 0.0f) << "the first step comes in the first frame";
    for (int i = 0; i < 5; ++i) {
        const Vec2 p = camera().viewportPosition(), size = camera().viewportSize();
        // Position and size change together. The lower-left corner moves between -0.005 and 0.01
        // while position plus size stays 1, so the opposite edges do not move.
        EXPECT_GE(p.x, -0.005f - 1e-6f);
        EXPECT_LE(p.x, 0.01f + 1e-6f);
        EXPECT_NEAR(p.x + size.x, 1.0f, 1e-5f) << "the right edge stays";
        EXPECT_NEAR(p.y + size.y, 1.0f, 1e-5f) << "the top edge stays";
        headless.frames(1);
    }
    // Six frames have run. Four more make 10, about 0.17 s, still inside the shake; three more
    // make 13, about 0.22 s, past its end. Had the second call restarted the timer, the shake
    // would still be running at that point.
    shaker().shake(); // 0.1 s in: the running shake goes on as it is
    seconds(0.07f);
    EXPECT_TRUE(shaker().isshakeCamera);
    seconds(0.05f);
    EXPECT_FALSE(shaker().isshakeCamera) << "over after 0.2 s in all";
    EXPECT_EQ(camera().viewportPosition(), Vec2(0, 0));
    EXPECT_EQ(camera().viewportSize(), Vec2(1, 1));
    // The timer is wound back to its full length, ready for the next shake.
    EXPECT_FLOAT_EQ(shaker().shakeTime, shaker().setShakeTime);

    nlohmann::json node;
    camera().describe(node);
    EXPECT_EQ(node["viewport"], nlohmann::json({0.0, 0.0, 1.0, 1.0}));
}

TEST_F(ViewHelpersTest, AViewportMayReachPastTheEdgesButNoFurtherThanATarget) {
    // Edges are held between -1 and 2 on each axis. Position -3 with size 5 spans -3 to 2, is cut
    // to -1 to 2, and so gets size 3. In the last row a negative width becomes 0, and a top edge
    // at 2.5 is cut to 2, leaving height 1.5.
    struct Case {
        Vec2 position, size, wantPosition, wantSize;
    } cases[] = {
        {{-0.005f, 0.01f}, {1.005f, 0.99f}, {-0.005f, 0.01f}, {1.005f, 0.99f}},
        {{-3, 0}, {5, 1}, {-1, 0}, {3, 1}},
        {{0.5f, 0.5f}, {-1, 2}, {0.5f, 0.5f}, {0, 1.5f}},
    };
    for (const Case& c : cases) {
        camera().setViewport(c.position, c.size);
        EXPECT_EQ(camera().viewportPosition(), c.wantPosition);
        EXPECT_EQ(camera().viewportSize(), c.wantSize);
    }
}

TEST_F(ViewHelpersTest, AMergeEffectUnderASharedParentRemovesOnlyItself) {
    SceneObject* point = world().find("EffectPoint");
    SceneObject* burst = effect("Effects/09_hecheng", point);
    ASSERT_NE(burst, nullptr);
    // The raw pointer dangles once the effect removes itself, so the check goes through a Ref.
    Ref<SceneObject> ref(burst);
    seconds(0.6f);
    EXPECT_FALSE(ref) << "gone once its particles are";
    EXPECT_NE(world().find("EffectPoint"), nullptr);
}

TEST_F(ViewHelpersTest, AMergeEffectInsideItsOwnTemplateTakesThatInstanceWithIt) {
    // The effect is a child inside the holder template here. The whole instance has to go, but the
    // scene object it was placed under must stay.
    SceneObject* holder = effect("Effects/holder", world().find("EffectPoint"));
    ASSERT_NE(holder, nullptr);
    Ref<SceneObject> ref(holder);
    seconds(0.6f);
    EXPECT_FALSE(ref);
    EXPECT_NE(world().find("EffectPoint"), nullptr);
}

TEST_F(ViewHelpersTest, OtherEffectsRemoveThemselvesWhenTheyStop) {
    Ref<SceneObject> spark(effect("Effects/spark", world().find("EffectPoint")));
    ASSERT_TRUE(spark);
    // Emission has already ended by now, yet the object must live on until its particles are gone.
    headless.frames(2);
    EXPECT_TRUE(spark);
    seconds(0.5f);
    EXPECT_FALSE(spark);
}

TEST_F(ViewHelpersTest, AButtonDipsWhilePressedBesideItsButton) {
    SceneObject& button = *world().find("Canvas/Button");
    auto& action = *button.getComponent<Zintar_ButtonAction>();
    headless.frames(1);
    const Vec2 at = button.getComponent<RectLayout>()->screenCenter();
    auto& input = world().require<Input>();
    input.injectPointerDown(at);
    // Nine frames, enough for the scale to reach its target exactly; the release gets the same
    // time to return.
    seconds(0.15f);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, action.scaleNum);
    input.injectPointerUp(at);
    seconds(0.15f);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f);

    // With clicking switched off, a press must leave the scale alone. The release at the end keeps
    // the pointer from staying down.
    action.canClick = false;
    input.injectPointerDown(at);
    seconds(0.15f);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f);
    input.injectPointerUp(at);
    headless.frames(1);
}

TEST_F(ViewHelpersTest, AModelTurnsThreeDegreesAFrame) {
    SceneObject& model = world().createObject("Model");
    model.addComponent<Zintar_ModelRotate>();
    // The turn is per frame and not per second: 10 frames of 3 degrees give 30.
    headless.frames(10);
    EXPECT_NEAR(model.transform().localEulerAngles().y, 30.0f, 1e-3f);
}

} // namespace
