/*
 * Follows blocks into and out of the rim zone and checks the game over countdown that the zone
 * drives. Tests place a block on the rim, tag it and let simulated time pass; the zone then lists
 * it as out and starts the countdown panel, and moving or destroying the block releases it again.
 * Zone, panel and manager share state, so a test usually checks the zone's flag together with the
 * panel's flag, time or text. Waits are chosen around a stay time that lies between 0.8 and 1.2
 * seconds.
 */
#include <gtest/gtest.h>

#include "level_board_fixture.hpp"
#include "platform/physics/rigid_body.hpp"

namespace {

using namespace board_test;

// The zone runs along the rim (radius about 6.45); the shooting lane beyond the opening is its sub-area.
class DangerZoneTest : public LevelBoardTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the manager used below comes from it. With the
        // magnet off, blocks stay where a test puts them, and canGameOver must be true because the
        // zone ignores blocks while it is false.
        LevelBoardTest::SetUp();
        magnetOff();
        manager_->canGameOver = true;
    }
    // Moves a block to (x, z) on the floor, body included.
    static void moveTo(Zintar_CenterBlockController& block, float x, float z) {
        block.transform().setPosition({x, block.transform().position().y, z});
        // Without this the block would keep its old speed and could roll out of the spot it was
        // just moved to.
        if (RigidBody* body = block.mRigidbody.get()) body->setVelocity(Vec3::zero());
    }
    static constexpr float kRim = 6.45f;
};

// The stay time is bracketed: nothing after 0.8 s, running after 0.8 + 0.4 = 1.2 s. Rolling back
// in must also put the time back to its full value, so that the next countdown does not go on from
// the old remainder.
TEST_F(DangerZoneTest, ATaggedBlockStayingAMomentStartsTheCountdownAndRollingBackInStopsIt) {
    auto& block = place(rung(2), kRim, 0);
    tag(block);
    seconds(0.8f);
    EXPECT_FALSE(zone_->isCountDown) << "0.8 s in the zone starts nothing";
    seconds(0.4f);
    EXPECT_TRUE(zone_->isCountDown);
    EXPECT_TRUE(ringShown());
    EXPECT_TRUE(countdown_->isCountTime);
    EXPECT_EQ(countdownText().substr(0, 3), "14.");
    seconds(2.0f);
    EXPECT_LT(countdown_->countTime, 13.5f);

    moveTo(block, 0, 0);
    frames(3);
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FALSE(ringShown());
    EXPECT_FALSE(countdown_->isCountTime);
    EXPECT_FLOAT_EQ(countdown_->countTime, Zintar_GameOverPanel::kCountTime);
    EXPECT_EQ(countdownText(), "");
    EXPECT_TRUE(zone_->outBlockList.empty());
}

// The two conditions are tested apart: first an untagged block with the zone on, then a tagged one
// with the zone off. The second block goes to the opposite side of the rim, away from the first.
TEST_F(DangerZoneTest, UntaggedBlocksAndBlocksWhileTheZoneIsOffAreIgnored) {
    auto& untagged = place(rung(2), kRim, 0);
    std::vector<Collider*> colliders;
    untagged.object().getComponentsInChildren<Collider>(colliders, true);
    for (Collider* c : colliders) c->object().setTag("");
    seconds(2.0f);
    EXPECT_FALSE(zone_->isCountDown);

    auto& tagged = place(rung(3), -kRim, 0);
    tag(tagged);
    manager_->canGameOver = false;
    seconds(2.0f);
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FALSE(countdown_->isCountTime);
}

TEST_F(DangerZoneTest, TwoBlocksOutHoldTheCountdownUntilBothHaveLeft) {
    auto& a = place(rung(2), kRim, 0);
    tag(a);
    seconds(1.2f);
    ASSERT_TRUE(zone_->isCountDown);
    // A second block entering restarts the shared stay timer; its stay puts it out too.
    auto& b = place(rung(3), -kRim, 0);
    tag(b);
    seconds(1.2f);
    EXPECT_EQ(zone_->outBlockList.size(), 2u);
    // The blocks are sent to different spots, 3 units apart, so that they do not land inside each
    // other.
    moveTo(a, 0, 1.5f);
    frames(3);
    EXPECT_TRUE(zone_->isCountDown);
    moveTo(b, 0, -1.5f);
    frames(3);
    EXPECT_FALSE(zone_->isCountDown);
}

TEST_F(DangerZoneTest, ABlockThatLeavesIntoTheLaneStillCountsUntilItLeavesTheLaneToo) {
    auto& block = place(rung(2), 0, -kRim);
    tag(block);
    seconds(1.2f);
    ASSERT_TRUE(zone_->isCountDown);
    // From z = -6.45 to z = -9.5 the block leaves the rim for the lane. On the way back it stops
    // at the rim for two frames before it reaches the centre, so it passes through both areas in
    // order.
    moveTo(block, 0, -9.5f);
    frames(3);
    EXPECT_TRUE(zone_->isCountDown);
    moveTo(block, 0, -kRim);
    frames(2);
    moveTo(block, 0, 0);
    frames(3);
    EXPECT_FALSE(zone_->isCountDown);
}

TEST_F(DangerZoneTest, ABlockDestroyedWhileOutReleasesTheCountdownAndIsNotKept) {
    auto& block = place(rung(2), kRim, 0);
    tag(block);
    seconds(1.2f);
    ASSERT_TRUE(zone_->isCountDown);
    // The manager's reference is taken out before the object is destroyed, and the block must not
    // be touched after that. The zone has to notice the loss by itself, as no move back inside
    // takes place.
    std::erase_if(manager_->centerBlockList, [&](const auto& r) { return r.get() == &block; });
    block.object().destroy();
    frames(2);
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FALSE(countdown_->isCountTime);
    EXPECT_TRUE(zone_->outBlockList.empty());
}

TEST_F(DangerZoneTest, AnOverlayScreenPausesTheCountdownAndClosingItResumesFromWhereItStood) {
    // Started directly, without a block in the zone, so that the overlay is the one thing that can
    // stop the time.
    countdown_->StartCountTime();
    seconds(2.0f);
    const float left = countdown_->countTime;
    find("Canvas/BG/SkinGuidance")->setActive(true);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(countdown_->countTime, left);
    EXPECT_FALSE(find("Canvas/BG/GameOverPanel/CountTimeText")->activeSelf());
    find("Canvas/BG/SkinGuidance")->setActive(false);
    frames(1);
    EXPECT_TRUE(countdown_->isCountTime);
    EXPECT_TRUE(find("Canvas/BG/GameOverPanel/CountTimeText")->activeSelf());
    EXPECT_LT(countdown_->countTime, left);

    // Pausing and resuming while not counting does not start a countdown.
    countdown_->StopCountTime();
    // ResetCountTime is the resuming half of this pair; it does not set the time back.
    countdown_->PauseCountTime();
    countdown_->ResetCountTime();
    EXPECT_FALSE(countdown_->isCountTime);
}

TEST_F(DangerZoneTest, ACountdownThatRunsOutOpensTheGameOverScreenAndGivingUpStartsFromTheFirstTarget) {
    readyShootBlock();
    const std::string ready = stored();
    ASSERT_NE(ready, "");
    auto& block = place(rung(2), kRim, 0);
    tag(block);
    place(rung(3), 0, 0);
    pickUp(manager_->coinPre, "Coin1", {2, 0.5f, 2});
    // Any number but 0 will do: it makes the reset to 0 after giving up visible.
    manager_->tongGuanNum = 3;
    seconds(1.2f);
    ASSERT_TRUE(zone_->isCountDown);
    seconds(15.2f);
    EXPECT_FALSE(countdown_->isCountTime);
    EXPECT_EQ(countdownText(), "");
    ASSERT_TRUE(find("Canvas/BG/GameOverPanel/BG")->activeSelf());
    // Two blocks and one coin make three children. They were added after the board was stored, so
    // a save at game over would have changed the stored text compared below.
    EXPECT_EQ(find("Center/PlayArea")->childCount(), 3u) << "the board waits for the player's choice";
    EXPECT_EQ(stored(), ready) << "nothing is stored at game over";

    find("Canvas/BG/GameOverPanel/BG/CloseButton")->getComponent<Button>()->onClick.invoke();
    frames(1);
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FALSE(ringShown());
    EXPECT_EQ(find("Center/PlayArea")->childCount(), 0u);
    EXPECT_TRUE(manager_->CenterBlockList().empty());
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    EXPECT_EQ(manager_->tongGuanNum, 0);
    EXPECT_EQ(manager_->targetIndex, manager_->FirstTargetIndex);
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
    // Starting over deletes the stored board: a kill before the next save starts as a first start does.
    EXPECT_EQ(stored(), "");
}

} // namespace
