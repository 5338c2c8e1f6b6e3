#include <gtest/gtest.h>

#include <string>

#include "demo_fixture.hpp"

using demo_test::DemoTest;
using nlohmann::json;

namespace {

TEST_F(DemoTest, PanelsOpenBySampleNameShowEachToastKindAndTheBusyOverlay) {
    open("Panels");
    click("Panels", "Buttons/OpenPanel");
    run("wait 0.5");
    EXPECT_TRUE(run("tree Canvas/DemoPanel")["tree"]["visible"]);
    run("click Canvas/DemoPanel/Window/CloseButton");
    run("wait 0.5");
    EXPECT_FALSE(driver_->execute("tree Canvas/DemoPanel").value("ok", false)) << "closed";

    click("Panels", "Buttons/ToastFadeMoveUp");
    run("frames 1");
    const std::string toasts = run("tree PomeruSDK_CanvasDontDestory")["tree"].dump();
    EXPECT_NE(toasts.find("A toast that fades and moves up"), std::string::npos) << toasts;
    EXPECT_EQ(result("Panels"), "ShowToast, animation FadeAndMoveUp");

    click("Panels", "Buttons/Busy");
    EXPECT_TRUE(run("tree PomeruSDK_CanvasDontDestory/loading")["tree"]["isShow"]);
    run("wait 2.5");
    EXPECT_FALSE(run("tree PomeruSDK_CanvasDontDestory/loading")["tree"]["isShow"]);
}

TEST_F(DemoTest, TrackingSendsEachRecordThroughTheAdapter) {
    open("Tracking");
    click("Tracking", "Buttons/LevelStart");
    EXPECT_EQ(result("Tracking"), "Sent setLevelTrack(3, \"demo\", 0 start)");
    click("Tracking", "Buttons/AdRecord");
    EXPECT_EQ(section("Tracking")["sent"], 2);
}

TEST_F(DemoTest, ComplianceAsksTheFacadeForThePrivacyDialog) {
    open("Compliance");
    click("Compliance", "Buttons/PrivacyDialog");
    EXPECT_EQ(result("Compliance"), "showYSConfirm: privacy dialog");
}

} // namespace
