/*
 * Shows toasts through PomeruSDK_CommonSimpleTool and follows them over simulated time, checking
 * when their objects switch off, which object is handed out next and where it stands. The cases
 * share one fixture that advances the app by frames or seconds, so an expectation depends on how
 * much game time has been spent before it. A finished toast goes back for reuse, and several cases
 * exist to show that nothing left over from an earlier showing, such as a pending close or a
 * running move, acts on the next one.
 */
#include <gtest/gtest.h>

#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk_app_fixture.hpp"

using namespace pomeru;
using platform::SceneObject;
using platform::log::Level;

namespace {

// The template's toast: opens in 0.25 s, stays 1.25 s, closes in 0.25 s (1.75 s in all).
class ToastTest : public sdk_test::SdkAppTest {
protected:
    // The flag is handed on so that a derived fixture can start the same app without templates.
    explicit ToastTest(bool withTemplates = true) : SdkAppTest(withTemplates) {}
    static std::string textOf(const PomeruSDK_ShowToastBase& toast) { return toast.txt ? toast.txt->text() : ""; }
};

// The times bracket the end at 1.75 s: at 1.65 s the object is still active, at 1.85 s it is off.
// The second ShowToast must then return the same pointer, which shows that the object is taken
// again instead of loaded anew.
TEST_F(ToastTest, OpensStaysClosesAndIsReused) {
    PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast("hello");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->object().parent()->name(), "PomeruSDK_CanvasDontDestory");
    EXPECT_EQ(textOf(*toast), "hello");
    EXPECT_FLOAT_EQ(toast->AnimationTime(), 0.25f);
    seconds(1.65f);
    EXPECT_TRUE(toast->object().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(toast->object().activeSelf());
    EXPECT_EQ(PomeruSDK_CommonSimpleTool::ShowToast("again"), toast);
}

TEST_F(ToastTest, TwoInOneFrameAreTwoObjectsTheSecondOnTop) {
    PomeruSDK_ShowToastBase* first = PomeruSDK_CommonSimpleTool::ShowToast("one");
    PomeruSDK_ShowToastBase* second = PomeruSDK_CommonSimpleTool::ShowToast("two");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_GT(second->object().siblingIndex(), first->object().siblingIndex());
}

// Hidden at 0.5 s and reused at 0.8 s, the toast is 1.6 s into its second showing when the clock
// reads 2.4 s. If hiding had left the first close pending for 1.5 s, it would have cut this
// showing short. The new end comes 1.75 s after the reuse, so 0.25 s more is enough to pass it.
TEST_F(ToastTest, AToastClosedByHideAllAndReusedStaysItsFullTime) {
    PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast("first");
    seconds(0.5f); // staying; its close was due at 1.5 s
    PomeruSDK_CommonSimpleTool::HideAllToast();
    seconds(0.3f);
    ASSERT_FALSE(toast->object().activeSelf());
    EXPECT_EQ(toast->PendingClose(), 0);
    ASSERT_EQ(PomeruSDK_CommonSimpleTool::ShowToast("second"), toast);
    seconds(1.6f); // past the old close
    EXPECT_TRUE(toast->object().activeSelf());
    EXPECT_EQ(textOf(*toast), "second");
    seconds(0.25f);
    EXPECT_FALSE(toast->object().activeSelf());
}

// The hide comes 0.1 s into an opening of 0.25 s, while the move is still running. The position is
// compared across two further seconds because a move that survived the hide would go on shifting
// the object after it was switched off.
TEST_F(ToastTest, HideQuickStopsAFadeAndMoveUpOpening) {
    PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast("x");
    seconds(2);
    toast->showType = PomeruSDK_ToasShowType::FadeAndMoveUp;
    toast->showToast("y");
    seconds(0.1f);
    toast->hideQuick();
    seconds(0.3f);
    EXPECT_FALSE(toast->object().activeSelf());
    const platform::Vec3 where = toast->object().transform().localPosition();
    seconds(2);
    EXPECT_FALSE(toast->object().activeSelf());
    EXPECT_EQ(toast->object().transform().localPosition(), where);
    EXPECT_EQ(toast->PendingClose(), 0);
}

// With no opening or closing animation only the stay of 1.25 s counts: the toast is active a frame
// after 1.2 s and off 0.1 s later. The cast to 7 gives a value that none of the four types has.
TEST_F(ToastTest, ATypeOutsideTheFourShowsUnanimatedAndSwitchesOffAfterItsStay) {
    PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast("x");
    seconds(2);
    toast->showType = toast->hideType = static_cast<PomeruSDK_ToasShowType>(7);
    toast->showToast("plain");
    frames(1);
    EXPECT_EQ(toast->object().transform().localScale(), platform::Vec3::one());
    seconds(1.2f);
    EXPECT_TRUE(toast->object().activeSelf());
    seconds(0.1f);
    EXPECT_FALSE(toast->object().activeSelf());
    // And HideAllToast closes one at once.
    toast->showToast("again");
    PomeruSDK_CommonSimpleTool::HideAllToast();
    EXPECT_FALSE(toast->object().activeSelf());
}

TEST_F(ToastTest, HeightFollowsTheOrientation) {
    for (const auto& [vertical, height] : {std::pair{true, 384.0f}, std::pair{false, 216.0f}}) {
        PomeruSDK_ConfigData::isVertical = vertical;
        PomeruSDK_ShowToastBase* toast = PomeruSDK_CommonSimpleTool::ShowToast("x");
        frames(1);
        EXPECT_NEAR(toast->object().transform().localPosition().y, height, 0.01f) << vertical;
    }
}

// The template is written under the new name first, because toasts are loaded from the folder
// named by GameName. The old object is only marked for destruction here, so its pointer may be
// read as long as no further frame has run.
TEST_F(ToastTest, ANewGameNameDestroysTheEarlierToasts) {
    PomeruSDK_ShowToastBase* old = PomeruSDK_CommonSimpleTool::ShowToast("x");
    seconds(2);
    host_.assets.write("Other/prefab/other/toastNode.json", sdk_test::kToastTemplate);
    PomeruSDK_GlobalValue::GameName = "Other";
    SceneObject* oldObject = &old->object();
    PomeruSDK_ShowToastBase* fresh = PomeruSDK_CommonSimpleTool::ShowToast("y");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(&fresh->object(), oldObject);
    EXPECT_TRUE(oldObject->isDestroying());
}

// The toast is loaded straight from the resources, past the manager. Its destruction must
// therefore ask for an existing manager without bringing one into being, which ExistingInstance
// would reveal.
TEST_F(ToastTest, ADestroyedToastNeverCreatesTheManager) {
    SceneObject* loose = PomeruSDK_ResMgr::GetInstance().Load<SceneObject>("prefab/other/toastNode", true);
    ASSERT_NE(loose, nullptr);
    loose->getComponent<PomeruSDK_ShowToastBase>()->showToast("alone");
    loose->destroy();
    frames(1);
    EXPECT_EQ(PomeruSDK_ShowToastMgr::ExistingInstance(), nullptr);
}

class ToastWithoutTemplate : public ToastTest {
protected:
    ToastWithoutTemplate() : ToastTest(false) {}
};

// The path in the message starts with the game's name, so the line tells which folder was
// searched. The caller gets null and has to cope with it.
TEST_F(ToastWithoutTemplate, ShowsNothingWithAnErrorLine) {
    EXPECT_EQ(PomeruSDK_CommonSimpleTool::ShowToast("nothing"), nullptr);
    EXPECT_TRUE(logged(Level::Error, "no toast template 'Game/prefab/other/toastNode'"));
}

} // namespace
