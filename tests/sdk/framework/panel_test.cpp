/*
 * Follows UI panels through their life in the UI manager: loading by name, opening with a tween,
 * closing, and being destroyed or kept. A panel is registered under its template's name, and most
 * checks compare that registry with what hangs under the "Canvas" object. The two can differ for a
 * while, since a closing panel leaves the registry before its object is gone. Tweens and
 * destruction advance with frames(), so the frame counts are chosen around the panel's show time.
 * A separate test checks the screen-fitting arithmetic without an app.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDK_ScreenLayer.hpp"
#include "sdk/framework/PomeruSDK_UIManager.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;
using platform::log::Level;

namespace {

// bg and window match the names of the two children. "Scale" makes the window open by growing, and
// touchBgClose makes a click on the backdrop close the panel.
constexpr const char* kPanelTemplate = R"({
  "name": "Dialog",
  "components": [
    {"type": "RectLayout"},
    {"type": "PomeruSDK_BasePanel", "bg": "BG", "window": "Window", "popType": "Scale", "touchBgClose": true}
  ],
  "children": [
    {"name": "BG", "components": [{"type": "RectLayout"}, {"type": "Image"}]},
    {"name": "Window", "components": [{"type": "RectLayout", "sizeDelta": [300, 200]}, {"type": "Image"}]}
  ]
})";

// A panel type of its own, to ask for a type the template does not have.
class OtherPanel : public PomeruSDK_BasePanel {
public:
    // ShowPanel<OtherPanel> on the Dialog template finds a PomeruSDK_BasePanel instead, which is
    // the "of another type" case.
    static constexpr std::string_view kTypeName = "OtherPanel";
};

class PanelTest : public sdk_test::SdkAppTest {
protected:
    // Plain is a valid template without any panel component, for the error case. The canvas has to
    // exist before the first show, because panels are placed under it and countNamed looks there.
    PanelTest() {
        host_.assets.write("Game/prefab/layer/Dialog.json", kPanelTemplate);
        host_.assets.write("Game/prefab/layer/Plain.json",
                           R"({"name": "Plain", "components": [{"type": "RectLayout"}]})");
        SceneObject& canvas = world().createObject("Canvas");
        canvas.addComponent<platform::Canvas>();
    }
    PomeruSDK_UIManager& ui() { return PomeruSDK_UIManager::GetInstance(); }
    // Objects already marked for destruction are left out, so a count of 0 does not depend on when
    // they are actually removed.
    int countNamed(std::string_view name) {
        int n = 0;
        SceneObject* canvas = world().find("Canvas");
        for (const auto& child : canvas->children())
            if (child->name() == name && !child->isDestroying()) ++n;
        return n;
    }
    // Uses the default, immediate way of opening, so the panel can be returned straight away
    // without a frame. The pointer seen is captured by value because it is a parameter of this
    // function.
    PomeruSDK_BasePanel* show(std::vector<PomeruSDK_BasePanel*>* seen = nullptr) {
        ui().ShowPanel<PomeruSDK_BasePanel>("Dialog", [seen](PomeruSDK_BasePanel* p) {
            if (seen) seen->push_back(p);
        });
        return ui().GetPanel("Dialog");
    }
};

TEST_F(PanelTest, TwoAsyncShowsOfOneNameMakeOnePanelAndCallEachCallbackOnce) {
    std::vector<PomeruSDK_BasePanel*> first, second;
    std::vector<std::string> keys;
    ui().ShowPanel<PomeruSDK_BasePanel>(
        "Dialog",
        [&](PomeruSDK_BasePanel* p) {
            first.push_back(p);
            // Read inside the callback on purpose: the key has to be set before the callback runs,
            // not after.
            keys.push_back(p->panelKey);
        },
        nullptr, true);
    // Made while the first request is still loading. It has to join that request, as a second load
    // would put two panels of one name on the canvas.
    ui().ShowPanel<PomeruSDK_BasePanel>(
        "Dialog", [&](PomeruSDK_BasePanel* p) { second.push_back(p); }, nullptr, true);
    EXPECT_TRUE(ui().Loading("Dialog"));
    frames(3);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(keys, std::vector<std::string>{"Dialog"});
    EXPECT_EQ(countNamed("Dialog"), 1);
    EXPECT_EQ(ui().GetPanel("Dialog"), first[0]);

    // Open already: no second panel, the callback with the first.
    std::vector<PomeruSDK_BasePanel*> third;
    show(&third);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0], first[0]);
    EXPECT_EQ(countNamed("Dialog"), 1);
}

TEST_F(PanelTest, FailedAsyncShowForgetsThePendingOpen) {
    int failures = 0;
    // The empty callback has to be accepted as well. Once the failure is reported, the name must
    // no longer count as loading, or a later show would wait for a load that has ended.
    ui().ShowPanel<PomeruSDK_BasePanel>("Missing", {}, nullptr, true, [&] { ++failures; });
    frames(3);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(ui().Loading("Missing"));
    EXPECT_EQ(ui().GetPanel("Missing"), nullptr);
}

TEST_F(PanelTest, ScalePanelOpensInItsShowTimeAndABackdropClickClosesAndDestroysIt) {
    PomeruSDK_BasePanel* panel = show();
    ASSERT_NE(panel, nullptr);
    SceneObject* window = panel->window.get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(panel->object().path(), "Canvas/Dialog");
    ASSERT_NE(panel->_inputLayer.get(), nullptr);
    // The input layer is on while the panel opens and off once the opening is over, as checked
    // further down.
    EXPECT_TRUE(panel->_inputLayer->activeSelf());
    float peak = 0;
    // Eleven frames at 60 a second are about 0.18 seconds, just before the opening ends; two more
    // bring it to about 0.22 and past the end. The peak above 1 shows that the window overshoots
    // before it settles at 1.
    for (int f = 0; f < 11; ++f) {
        frames(1);
        peak = std::max(peak, window->transform().localScale().x);
    }
    EXPECT_FALSE(panel->_isShowOver);
    frames(2);
    EXPECT_TRUE(panel->_isShowOver);
    EXPECT_GT(peak, 1.0f);
    EXPECT_FLOAT_EQ(window->transform().localScale().x, 1.0f);
    EXPECT_NEAR(panel->bg->color().a, 1.0f, 1e-4f);
    EXPECT_FALSE(panel->_inputLayer->activeSelf());
    // The input layer stretches over the panel in its own units.
    auto* layerRect = panel->_inputLayer->getComponent<platform::RectLayout>();
    ASSERT_NE(layerRect, nullptr);
    EXPECT_EQ(layerRect->anchorMax(), (platform::Vec2{1, 1}));

    int closed = 0;
    panel->closeEvent = [&] { ++closed; };
    // This reference becomes empty once the object is destroyed, so it can be tested at the end,
    // when the plain panel pointer can no longer be used.
    platform::Ref<SceneObject> object(&panel->object());
    auto* button = panel->bg->object().getComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.invoke();
    // The name is free as soon as closing starts, while the panel itself lives on until its
    // closing tween ends.
    EXPECT_EQ(ui().GetPanel("Dialog"), nullptr);
    // Closing again during the tween must not raise closeEvent a second time.
    panel->CloseMe();
    frames(14);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(object);
}

TEST_F(PanelTest, KeptPanelIsSwitchedOffWhenItsClosingEnds) {
    PomeruSDK_BasePanel* panel = show();
    panel->needCleanAfterClose = false;
    // The opening is over after 13 frames, so the hide starts from a fully open panel.
    frames(15);
    ui().HidePanel("Dialog");
    frames(15);
    EXPECT_TRUE(panel->_isCloseOver);
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_FALSE(panel->object().isDestroying());
}

TEST_F(PanelTest, OldPanelDestroyedAfterANewOneOfItsNameOpenedLeavesTheNewOneRegistered) {
    PomeruSDK_BasePanel* old = show();
    ASSERT_NE(old, nullptr);
    // Takes the name out of the registry without destroying the panel, which is why old can still
    // be used below and a new panel can open under the same name.
    ui().RemovePanel("Dialog");
    PomeruSDK_BasePanel* fresh = show();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, old);
    // A dying panel may clear the entry for its name only if that entry is itself. Otherwise the
    // old one would unregister the new one here.
    old->object().destroy();
    frames(1);
    EXPECT_EQ(ui().GetPanel("Dialog"), fresh);
    fresh->object().destroy();
    frames(1);
    EXPECT_EQ(ui().GetPanel("Dialog"), nullptr);
    EXPECT_TRUE(ui().panelDic.empty());
}

TEST_F(PanelTest, TemplateWithoutThePanelTypeAskedForIsDestroyedAndNothingRegistered) {
    struct Case {
        // Chooses the type asked for in ShowPanel, which is a template argument and so cannot be
        // taken from the table directly.
        const char* name;
        bool otherType;
        const char* error;
    };
    for (const Case& c : {Case{"Plain", false, "no PomeruSDK_BasePanel"}, Case{"Dialog", true, "of another type"}}) {
        SCOPED_TRACE(c.name);
        platform::log::clearRecent();
        int calls = 0;
        if (c.otherType) {
            ui().ShowPanel<OtherPanel>(c.name, [&](OtherPanel*) { ++calls; });
        } else {
            ui().ShowPanel<PomeruSDK_BasePanel>(c.name, [&](PomeruSDK_BasePanel*) { ++calls; });
        }
        frames(1);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(logged(Level::Error, c.error));
        EXPECT_EQ(ui().GetPanel(c.name), nullptr);
        EXPECT_EQ(countNamed(c.name), 0);
    }
}

TEST(ScreenLayerTest, TallScreensMatchTheWidthAndScaleTheBackground) {
    EXPECT_FLOAT_EQ(PomeruSDK_ScalerInit::MatchFor(1080, 2340), 0.0f);
    EXPECT_FLOAT_EQ(PomeruSDK_ScalerInit::MatchFor(1080, 1920), 1.0f);
    ASSERT_TRUE(PomeruSDK_BgFitScale::ScaleFor(1080, 2340));
    // The height for a width of 1080 is 2340 against 1920, and 2340 / 1920 = 1.21875. At 1080 by
    // 1920 itself no scale is returned.
    EXPECT_FLOAT_EQ(*PomeruSDK_BgFitScale::ScaleFor(1080, 2340), 1.21875f);
    EXPECT_FALSE(PomeruSDK_BgFitScale::ScaleFor(1080, 1920));
}

} // namespace
