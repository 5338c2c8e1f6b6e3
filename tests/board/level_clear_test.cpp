/*
 * Plays level clears on the shipped scene in simulated time. A block equal to the target is merged
 * or handed to CheckTargetScore; the board freezes, the target moves up a rung, and after the jump
 * the clear screen waits for its claim. The claim and the coin screen's OK start the sequence that
 * drops the blocks through the hole and opens the target screen, whose confirm button lays out the
 * next level. The waits follow that order, since each screen must be open before its button is
 * used. Further tests cover the check-in offer, a running countdown, armed props and the reward
 * block.
 */
#include <gtest/gtest.h>

#include "level_board_fixture.hpp"
#include "platform/anim/animator.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"

namespace {

using namespace board_test;

class LevelClearTest : public LevelBoardTest {
protected:
    // Reaches the target, lets the level-clear sequence run and confirms the next target: the next level's layout.
    void clearToNextLevel() {
        // Both lines read targetIndex before it moves, since CheckTargetScore is what advances it;
        // a block of another rung would clear nothing.
        auto& made = place(rung(manager_->targetIndex), 0, 0);
        manager_->CheckTargetScore(rung(manager_->targetIndex), made);
        seconds(0.9f);
        claimLevelClear();
        // In the test below the target screen is up about 2.2 s after the claim, so 2.5 s leaves a
        // margin.
        seconds(2.5f);
        ASSERT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
        find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
        seconds(1.0f);
    }
};

TEST_F(LevelClearTest, TheMergeThatMakesTheTargetFreezesTheBoardAdvancesTheTargetAndFallsThroughTheHole) {
    magnetOff();
    ASSERT_EQ(manager_->targetIndex, 4);
    manager_->canGameOver = true;
    const std::string saved = stored();
    auto& coin = pickUp(manager_->coinPre, "Coin2", {0, 0.5f, 3});
    const Ref<SceneObject> coinRef(&coin);
    // Getting the shoot block ready saves the board. The assertion that the text changed gives the
    // last check of this test its meaning: the clear must leave exactly this save in the store.
    readyShootBlock();
    const std::string savedBoard = stored();
    ASSERT_NE(savedBoard, saved);
    // Two blocks of rung 3 make rung 4, the current target, so shooting and clicks are blocked at
    // once, before the merge animation ends.
    auto& a = place(rung(3), -1.0f, 0);
    auto& b = place(rung(3), 1.0f, 0);
    a.isClear = b.isClear = true;
    manager_->BlockMerge(a, b);
    EXPECT_FALSE(manager_->canShoot);
    EXPECT_TRUE(find("Canvas/BG/NotClickImage")->activeSelf());

    // The merge animation ends: the target is compared and the level is cleared.
    seconds(1.0f);
    EXPECT_EQ(manager_->targetIndex, 5);
    EXPECT_EQ(manager_->targetScore, rung(5));
    EXPECT_EQ(manager_->tongGuanNum, 1);
    EXPECT_EQ(manager_->checkinIndex, 1);
    EXPECT_FALSE(manager_->canGameOver);
    EXPECT_FALSE(manager_->canCreateBaoXiang);
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    ASSERT_NE(manager_->targetBlock.get(), nullptr);
    EXPECT_EQ(manager_->targetBlock->name(), rung(4));
    EXPECT_EQ(find("Canvas/BG/TargetPanel/BG/TargetModel")->getComponent<Zintar_ShowModel>()->mNum, rung(5));
    EXPECT_EQ(find("Canvas/BG/TongGuangPanel/TongGuanModel")->getComponent<Zintar_ShowModel>()->mNum, rung(4));

    // After the jump the level-clear screen opens; its claim and the coin reward's OK run the level-clear sequence.
    seconds(0.9f);
    EXPECT_TRUE(find("Canvas/BG/TongGuangPanel")->activeSelf());
    EXPECT_FALSE(find("Canvas/BG/NotClickImage")->activeSelf());
    EXPECT_FALSE(manager_->getTargetScore);
    claimLevelClear();
    frames(1);
    EXPECT_FALSE(find("Canvas/BG/TongGuangPanel")->activeSelf());
    // Exactly 10: a payment for the destroyed "Coin2", worth 2, would make it 12.
    EXPECT_EQ(store_->getInt("Key_Gold"), 10) << "the first clear's coins";
    // The screen closing left the board frozen.
    EXPECT_FALSE(manager_->canGameOver);
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    EXPECT_FALSE(coinRef) << "coins go without paying";
    seconds(0.6f);
    EXPECT_FALSE(find("Center/plane")->activeSelf());
    EXPECT_TRUE(find("Center/holePlane")->activeSelf());
    EXPECT_EQ(manager_->targetBlock->name(), "target");
    EXPECT_FALSE(manager_->targetBlock->activeSelf());
    seconds(1.6f);
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
    EXPECT_FALSE(manager_->isBeginNewGame);
    for (const auto& ref : manager_->CenterBlockList()) EXPECT_LT(ref->transform().position().y, -20.0f);
    // No save at a level clear.
    EXPECT_EQ(stored(), savedBoard);
}

TEST_F(LevelClearTest, TheNextLevelKeepsTheBlocksFromTheNewLowestRungUp) {
    // Today checked: no check-in screen opens over the next level.
    ASSERT_TRUE(pomeru::PomeruSDK_CheckData::Checkin());
    magnetOff();
    manager_->SetTargetIndexByNewGame(12);
    // Reaching index 12 moves the target to 13, and the lowest rung kept is then 4. So 3 goes
    // while 4 and 8 stay; the black block and the target block itself go too.
    for (int index : {3, 4, 8}) place(rung(index), static_cast<float>(index) - 5.0f, 2.0f);
    place("black", 0, -2);
    auto& made = place(rung(12), 0, 0);
    manager_->CheckTargetScore(rung(12), made);
    EXPECT_EQ(manager_->targetIndex, 13);
    // The jump, the level-clear screen's claim, the sequence.
    seconds(0.9f);
    claimLevelClear();
    seconds(2.5f);
    ASSERT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
    find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
    seconds(1.0f);
    EXPECT_EQ(numbersInPlay(), sorted({rung(4), rung(8)}));
    EXPECT_TRUE(manager_->canGameOver);
    EXPECT_TRUE(find("Center/plane")->activeSelf());
    // Heights between 0.2 and 1.0 mean that the kept blocks stand on the floor again and are not
    // left below the hole.
    for (const auto& ref : manager_->CenterBlockList()) EXPECT_NEAR(ref->transform().position().y, 0.6f, 0.4f);
}

TEST_F(LevelClearTest, TheFirstLayoutAfterALevelClearOffersTheCheckinOnceWhenTodayIsUnchecked) {
    SceneObject* panel = find("Canvas/BG/CheckinPanel");
    clearToNextLevel();
    EXPECT_TRUE(logged("检测每日签到", log::Level::Info));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(manager_->canCheck);
    // Opening the screen is only an offer: today stays unchecked, but canCheck is spent, which
    // keeps the second clear from offering again.
    EXPECT_FALSE(pomeru::PomeruSDK_CheckData::isCheckToday);
    EXPECT_EQ(pomeru::PomeruSDK_CheckData::GetTodayNum(), 1);

    panel->setActive(false);
    clearToNextLevel();
    EXPECT_FALSE(panel->activeSelf()) << "one offer a run";
}

TEST_F(LevelClearTest, NoCheckinOfferWhenTodayIsChecked) {
    ASSERT_TRUE(pomeru::PomeruSDK_CheckData::Checkin());
    clearToNextLevel();
    // The log line shows that the check ran; with today already done it uses up canCheck and opens
    // nothing.
    EXPECT_TRUE(logged("检测每日签到", log::Level::Info));
    EXPECT_FALSE(find("Canvas/BG/CheckinPanel")->activeSelf());
    EXPECT_FALSE(manager_->canCheck);
}

TEST_F(LevelClearTest, ANumberOtherThanTheTargetChangesNothingAndTheLastRungOnlyLogs) {
    auto& other = place(rung(3), 0, 0);
    manager_->CheckTargetScore(rung(3), other);
    EXPECT_EQ(manager_->targetIndex, 4);
    EXPECT_TRUE(manager_->canGameOver);

    // The last rung has no successor, so the index has to stay put: advancing it would step past
    // the end of NumList.
    const int last = static_cast<int>(manager_->GameManagerModel()->NumList().size()) - 1;
    manager_->SetTargetIndexByNewGame(last);
    auto& top = place(rung(last), 2, 0, 9);
    manager_->CheckTargetScore(rung(last), top);
    EXPECT_EQ(manager_->targetIndex, last);
    EXPECT_TRUE(logged("游戏通关完结", log::Level::Info));
}

TEST_F(LevelClearTest, ReachingTheTargetDuringACountdownStopsItAndClosingTheOpenScreensResumesNothing) {
    countdown_->StartCountTime();
    frames(30);
    zone_->isCountDown = true;
    // An overlay screen opens over the running countdown: it waits.
    find("Canvas/BG/SkinGuidance")->setActive(true);
    frames(1);
    EXPECT_FALSE(countdown_->isCountTime);
    EXPECT_TRUE(countdown_->tempState);

    auto& made = place(rung(4), 0, 0);
    manager_->CheckTargetScore(rung(4), made);
    frames(1);
    // The clear closes the overlay as well. On an ordinary close the paused countdown, the pull
    // and the game-over check would come back; here they must stay off, although tempState had
    // recorded a running countdown, and the timer returns to kCountTime with no text.
    EXPECT_FALSE(find("Canvas/BG/SkinGuidance")->activeSelf());
    EXPECT_FALSE(countdown_->isCountTime);
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FLOAT_EQ(countdown_->countTime, Zintar_GameOverPanel::kCountTime);
    EXPECT_EQ(countdownText(), "");
    EXPECT_FALSE(manager_->canGameOver);
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
}

TEST_F(LevelClearTest, TheLevelClearTakesTheWaitingShootBlockAndTheArmedPropAndDisarmsTheHorn) {
    readyShootBlock();
    // A Ref reads as false once its object is destroyed, so both are tested after a frame has
    // carried out the destroys.
    const Ref<SceneObject> shooter(&manager_->ShootBlockCtr()->object());
    SceneObject& prop = app_->world().createObject("Magnet");
    const Ref<SceneObject> propRef(&prop);
    manager_->SetCurrentDaoju(&prop);
    manager_->isLaba = true;
    find("Canvas/BG/DaoJu/CancelPanel")->setActive(true);
    auto& made = place(rung(4), 0, 0);
    manager_->CheckTargetScore(rung(4), made);
    frames(1);
    EXPECT_FALSE(shooter);
    EXPECT_FALSE(propRef);
    EXPECT_FALSE(manager_->isLaba);
    EXPECT_FALSE(find("Canvas/BG/DaoJu/CancelPanel")->activeSelf());
}

TEST_F(LevelClearTest, ThePlayerLevelRewardBlockIsFiveRungsBelowTheTargetAndNeverBelowIndexFour) {
    // 12 − 5 = 7; 6 − 5 = 1 is raised to 4; 9 − 5 = 4 lands on the limit. The loop leaves the
    // target at 9, so the replacement block further down is rung 4.
    for (auto [target, reward] : {std::pair{12, 7}, std::pair{6, 4}, std::pair{9, 4}}) {
        manager_->SetTargetIndexByNewGame(target);
        EXPECT_EQ(manager_->GetLevelRewardBlock(), rung(reward)) << "target " << target;
    }
    readyShootBlock();
    const Ref<SceneObject> old(&manager_->ShootBlockCtr()->object());
    manager_->ReplaceShootBlockByLevel();
    EXPECT_FALSE(manager_->canShoot);
    seconds(2.0f);
    EXPECT_FALSE(old);
    auto* block = manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>();
    EXPECT_EQ(block->MNUm(), rung(4));
    EXPECT_EQ(block->MScale(), 4);
    EXPECT_TRUE(manager_->canShoot);
    // It saves when it is ready.
    EXPECT_NE(stored().find("\"Num\":\"" + rung(4) + "\",\"ScaleIndex\":4,\"Type\":1}"), std::string::npos);
}

} // namespace
