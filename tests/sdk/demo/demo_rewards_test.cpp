#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "demo_fixture.hpp"
#include "sdk/demo/PomeruSDK_DemoTurntable.hpp"

using demo_test::DemoTest;
using nlohmann::json;

namespace {

// Each spin stops with the sector getChanceByRateTable picked under the pointer and pays that sector's prize into
// the SDK balance when the coins have flown.
TEST_F(DemoTest, TurntableSpinsStopOnThePickedSectorAndPayItsPrize) {
    open("Turntable");
    const json table = section("Turntable");
    int expected = 0;
    for (int spin = 1; spin <= 3; ++spin) {
        SCOPED_TRACE(spin);
        click("Turntable", "Buttons/Spin");
        json wheel = section("Turntable");
        EXPECT_TRUE(wheel["spinning"]);
        const int picked = wheel["picked"];
        ASSERT_GE(picked, 0);
        ASSERT_LT(picked, 6);
        click("Turntable", "Buttons/Spin"); // ignored while turning
        run("wait 4");
        wheel = section("Turntable");
        EXPECT_FALSE(wheel["spinning"]);
        EXPECT_EQ(wheel["spins"], spin);
        EXPECT_EQ(wheel["underPointer"], picked) << "stopped at " << wheel["angle"];
        const int prize = table["prizes"][picked];
        EXPECT_EQ(wheel["prize"], prize);
        run("wait 3"); // the coin flight
        expected += prize;
        EXPECT_EQ(run("store get Key_Gold string")["value"], std::to_string(expected));
        EXPECT_EQ(run("tree Canvas/Demo/Header/Coins/Value")["tree"]["text"], std::to_string(expected));
    }
}

TEST(DemoTurntableTest, TheStopAngleHasTheSectorUnderThePointerAfterTheTurns) {
    using T = pomeru::PomeruSDK_DemoTurntable;
    for (float from : {0.0f, -17.0f, -359.0f, 120.0f}) {
        for (int sector = 0; sector < T::kSectors; ++sector) {
            for (float offset : {-19.0f, 0.0f, 19.0f}) {
                const float stop = T::StopAngle(from, sector, offset, 5);
                EXPECT_EQ(T::SectorAt(stop), sector) << from << " " << offset;
                EXPECT_LE(stop, from - 5 * 360 + 20) << "at least five turns clockwise";
                EXPECT_GT(stop, from - 6 * 360 - 20);
            }
        }
    }
}

// The rewarded video's outcome comes from the host: watched through it succeeds, closed it fails.
TEST_F(DemoTest, AdvertsShowTheVideosOutcomeAndForwardTheBanner) {
    open("Adverts");
    click("Adverts", "Buttons/BannerShow");
    EXPECT_NE(run("host calls")["calls"].dump().find("[2102]"), std::string::npos);

    click("Adverts", "Buttons/Video");
    EXPECT_TRUE(section("Adverts")["videoWaiting"]);
    run("host video watch");
    run("frames 2");
    EXPECT_EQ(result("Adverts"), "Rewarded video: success, reward granted (1 successes, 0 failures)");

    // The SDK's busy overlay stays a second after the answer and takes the clicks meanwhile.
    run("wait 1.2");
    click("Adverts", "Buttons/Video");
    run("host video close");
    run("frames 2");
    const json adverts = section("Adverts");
    EXPECT_EQ(result("Adverts"), "Rewarded video: failure, no reward (1 successes, 1 failures)");
    EXPECT_EQ(adverts["videoSuccesses"], 1);
    EXPECT_EQ(adverts["videoFailures"], 1);
    EXPECT_FALSE(adverts["videoWaiting"]);
}

} // namespace
