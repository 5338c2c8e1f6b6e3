/*
 * Covers the demo sections that reach beyond their own node: panels, toasts and the busy overlay,
 * tracking over HTTP, and the privacy dialog. The tracking test needs the local service and so
 * uses the fixture that starts it; the other two run without it. Tracking is checked from both
 * ends, by the section's counters and by the journal of requests the service received.
 */
#include <gtest/gtest.h>

#include <string>

#include "demo_fixture.hpp"

using demo_test::DemoServiceTest;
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
    // Calls the driver directly because run() reports a test failure for an unsuccessful command,
    // and here the lookup has to fail: a closed panel has left the tree.
    EXPECT_FALSE(driver_->execute("tree Canvas/DemoPanel").value("ok", false)) << "closed";

    click("Panels", "Buttons/ToastFadeMoveUp");
    run("frames 1");
    const std::string toasts = run("tree PomeruSDK_CanvasDontDestory")["tree"].dump();
    EXPECT_NE(toasts.find("A toast that fades and moves up"), std::string::npos) << toasts;
    EXPECT_EQ(result("Panels"), "ShowToast, animation FadeAndMoveUp");

    click("Panels", "Buttons/Busy");
    EXPECT_TRUE(run("tree PomeruSDK_CanvasDontDestory/loading")["tree"]["isShow"]);
    // The overlay shows right after the click and must have gone by itself 2.5 seconds later, with
    // no second click.
    run("wait 2.5");
    EXPECT_FALSE(run("tree PomeruSDK_CanvasDontDestory/loading")["tree"]["isShow"]);
}

// The demo's host file switches tracking on: a level record reaches the stand-in and its answer is shown; an advert
// record stays unsent while the online parameter ad_track_log holds it back.
TEST_F(DemoServiceTest, TrackingRecordsReachTheStandInAndTheirAnswersShow) {
    open("Tracking");
    EXPECT_EQ(section("Tracking")["haveTrack"], true);
    click("Tracking", "Buttons/LevelStart");
    // Read before the requests are settled, so the record still counts as waiting; after "http
    // settle" it has moved to sent and answered.
    EXPECT_EQ(section("Tracking")["waiting"], 1);
    run("http settle");
    json tracking = section("Tracking");
    EXPECT_EQ(tracking["sent"], 1);
    EXPECT_EQ(tracking["answered"], 1);
    EXPECT_NE(result("Tracking").find("setLevelTrack(3, start): answered"), std::string::npos) << result("Tracking");
    bool reached = false;
    for (const json& request : service_->journal()) {
        if (request.value("path", "") != "/mini/events/levelRecord") continue;
        // The journal keeps the request body as text, so it is parsed a second time to reach its
        // fields. Level and type are compared as strings, "3" and "0".
        const json body = json::parse(request.value("body", "{}"));
        reached = body.value("level", "") == "3" && body.value("model", "") == "demo" && body.value("type", "") == "0";
    }
    EXPECT_TRUE(reached) << "the level record reaches the stand-in";

    click("Tracking", "Buttons/AdRecord");
    run("http settle");
    // Still 1 from the level record above, so the advert record added nothing to the count.
    EXPECT_EQ(section("Tracking")["sent"], 1);
    EXPECT_NE(result("Tracking").find("adTrackPust(\"show\", \"video\"): not sent"), std::string::npos)
        << result("Tracking");
}

// The demo's host file switches privacy on: the confirmation opens, and once accepted it is not asked again.
TEST_F(DemoTest, CompliancePrivacyDialogOpensUntilAccepted) {
    open("Compliance");
    click("Compliance", "Buttons/PrivacyDialog");
    EXPECT_EQ(result("Compliance"), "showYSConfirm(1): the privacy confirmation");
    EXPECT_TRUE(run("tree Canvas/yinsiConfirm")["tree"]["visible"]);
    // Accepting is what changes the second click's outcome: the same button now reports the
    // accepted state instead of the dialog.
    run("click Canvas/yinsiConfirm/confirm/sure");
    run("frames 2");
    click("Compliance", "Buttons/PrivacyDialog");
    EXPECT_EQ(result("Compliance"), "showYSConfirm(1): privacy is off or already accepted");
}

} // namespace
