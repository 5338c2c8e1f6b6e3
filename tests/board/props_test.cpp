/*
 * Drives the props, coins and chests of a running play scene and checks what they do to the board,
 * the wallet and the stored prop counts. A test presses buttons or calls the game manager
 * directly, then steps time with frames() or seconds(), because many effects show only after
 * frames have run. Blocks, coins and chests hang under one parent object, so coins and chests are
 * looked up by name among its children. The magnet's pull is switched off at launch, so that
 * placed pieces are not drawn together before the step under test. A test that needs other stored
 * counts launches again before it touches the board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Zintar_BaoXiangController.hpp"
#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_CoinController.hpp"
#include "board/Zintar_DaoJuPointItem.hpp"
#include "board/Zintar_GameData.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_ShootDaoJu.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/layers.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "play_board_fixture.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/game_assembly.hpp"

using namespace platform;
using namespace zintar;

namespace {

// The play scene with the magnet's pull off. `stored` is what the store holds at start.
class PropsTest : public board_test::PlayBoardTest {
protected:
    void SetUp() override { launch(); }

    // SetUp has already launched once with an unprepared store; a test that calls this again gets
    // a new scene, so pieces fetched before the call must not be used after it.
    void launch(const std::function<void(MemoryStore&)>& stored = {}) {
        startPlayScene(stored);
        // A fatal assertion leaves only the function it fails in, so the failure has to be asked
        // for here before the scene is used.
        if (HasFatalFailure()) return;
        bar_ = Zintar_DaoJuPanel::Instance;
        ASSERT_NE(bar_, nullptr);
        magnetOff();
        // Lines written while the scene started are dropped, so that a log check sees what the
        // test itself caused.
        log::clearRecent();
    }

    // A coin lying on the board, as a restored one does.
    Zintar_CoinController& coinAt(float x, float z, int lianJiCount) {
        manager_->RestoreCoin({x, 0.5f, z}, lianJiCount);
        SceneObject* parent = manager_->CenterBlockParent();
        // RestoreCoin's result is not used here, so the coin is picked up as the parent's last
        // child. This holds only while a restored coin is appended there and nothing else is added
        // in between.
        SceneObject& coin = parent->child(parent->childCount() - 1);
        return *coin.getComponent<Zintar_CoinController>();
    }
    // Live children of the play area whose name contains `part`.
    std::vector<SceneObject*> pieces(std::string_view part) const {
        // An object marked for destruction can still be among the children until a later frame, so
        // it is left out. The name is matched as a substring: "Coin" finds "Coin2" as well as
        // "Coin8".
        std::vector<SceneObject*> found;
        for (const auto& child : manager_->CenterBlockParent()->children())
            if (!child->isDestroying() && child->name().find(part) != std::string::npos) found.push_back(child.get());
        return found;
    }
    void click(std::string_view path) { find(path)->getComponent<Button>()->onClick.invoke(); }
    // The target screen confirmed: a new board with its shoot block; the layout's blocks are taken away again.
    void confirmAndClear() {
        click("Canvas/BG/TargetPanel/BG/ConfirmButton");
        // The appearance is polled for at most 600 frames, so a block that never becomes ready
        // fails the assertion below and does not hang the test.
        for (int i = 0; i < 600 && !manager_->ShootBlockReady(); ++i) frames(1);
        ASSERT_TRUE(manager_->ShootBlockReady());
        for (const auto& ref : manager_->centerBlockList)
            if (ref) ref->object().destroy();
        // The list is emptied along with the objects, so no entry refers to a block that is going
        // away; the frame after it lets the destruction finish. The shoot block stays, since the
        // tests go on to fire or replace it.
        manager_->centerBlockList.clear();
        frames(1);
    }
    static float speed(const SceneObject& o) {
        // A piece without a rigid body counts as standing still.
        const RigidBody* body = o.getComponent<RigidBody>();
        return body ? body->velocity().magnitude() : 0.0f;
    }

    Zintar_DaoJuPanel* bar_ = nullptr;
};

TEST_F(PropsTest, TheBarShowsStoredCountsArmsOwnedPropsAndIgnoresEmptyOnesAndPressesDuringALevelClear) {
    // A count is stored under the prop's name followed by "Num". Bomb has no entry and must
    // therefore show 0.
    launch([](MemoryStore& s) {
        s.setInt("BallNum", 2);
        s.setInt("LaBaNum", 1);
    });
    EXPECT_EQ(find("Canvas/BG/DaoJu/Ball/DaoJuButton/InfoImage/numText")->getComponent<Text>()->text(), "2");
    EXPECT_EQ(find("Canvas/BG/DaoJu/Bomb/DaoJuButton/InfoImage/numText")->getComponent<Text>()->text(), "0");

    click("Canvas/BG/DaoJu/Bomb/DaoJuButton");
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr) << "none owned: nothing yet";
    EXPECT_FALSE(bar_->CancelPanel()->activeSelf());

    // The flag is set by hand to stand for the moment a level target is reached, and is taken back
    // so that the same click can succeed next.
    manager_->getTargetScore = true;
    click("Canvas/BG/DaoJu/Ball/DaoJuButton");
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr) << "a level target was just reached";
    manager_->getTargetScore = false;

    click("Canvas/BG/DaoJu/Ball/DaoJuButton");
    ASSERT_NE(manager_->CurrentDaoju(), nullptr);
    EXPECT_EQ(manager_->CurrentDaoju()->name(), "Ball");
    EXPECT_TRUE(bar_->CancelPanel()->activeSelf());
    EXPECT_EQ(bar_->DaoJuNum("Ball"), 2) << "taken when used, not when armed";

    click("Canvas/BG/DaoJu/LaBa/DaoJuButton");
    EXPECT_TRUE(manager_->isLaba);
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr) << "the horn replaces the armed ball";

    // One of the two stored balls is used up, 2 - 1 = 1, and both the store and the label must
    // follow. The fallback of -1 tells a missing key from a stored count.
    bar_->SubDaoJuNum("Ball", 1);
    bar_->AddDaoJuNum("Coin", 5);
    EXPECT_EQ(store_->getInt("BallNum", -1), 1);
    EXPECT_EQ(find("Canvas/BG/DaoJu/Ball/DaoJuButton/InfoImage/numText")->getComponent<Text>()->text(), "1");
    EXPECT_FALSE(store_->hasKey("CoinNum")) << "not a prop";
}

// Arming during the next block's appearance and cancelling must not enable a shot of a block without a body.
TEST_F(PropsTest, CancellingAPropOrTheHornWhileTheBlockAppearsLeavesShootingOff) {
    launch([](MemoryStore& s) {
        s.setInt("BombNum", 1);
        s.setInt("LaBaNum", 1);
    });
    click("Canvas/BG/TargetPanel/BG/ConfirmButton");
    // Two frames are enough for the shoot block to exist but not to be ready, and the two
    // assertions below make sure that the test really starts in that window.
    frames(2);
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    ASSERT_FALSE(manager_->ShootBlockReady());
    click("Canvas/BG/DaoJu/Bomb/DaoJuButton");
    click("Canvas/BG/DaoJu/CancelPanel/bg/CancelButton");
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr);
    EXPECT_FALSE(manager_->canShoot);
    // The horn takes a different way out, through CancelLaba, so it is armed and cancelled
    // separately while the block is still appearing.
    click("Canvas/BG/DaoJu/LaBa/DaoJuButton");
    manager_->CancelLaba();
    EXPECT_FALSE(manager_->canShoot);
    EXPECT_FALSE(manager_->isLaba);
    for (int i = 0; i < 600 && !manager_->ShootBlockReady(); ++i) frames(1);
    EXPECT_TRUE(manager_->canShoot) << "the appearance's end enables shooting";
    // The model the armed prop hid is back.
    EXPECT_TRUE(manager_->ShootBlockCtr()->object().find(std::to_string(manager_->currentSkinID))->activeSelf());
}

TEST_F(PropsTest, TheHornPushesOnlyPiecesWithinSixOfTheShootPoint) {
    // The shoot point is at z = -8.5.
    Zintar_CenterBlockController& near = place(rung(0), 0, -3.0f);
    // The near block is 5.5 from the shoot point (-3 + 8.5) and this one 8.5 (0 + 8.5), so the two
    // lie on either side of the limit of 6.
    Zintar_CenterBlockController& far = place(rung(1), 0, 0.0f);
    near.SetCanMerge(false);
    far.SetCanMerge(false);
    frames(2);
    manager_->LabaClickDown();
    // A single frame is stepped, so the speeds are read straight after the push, before the blocks
    // have had time to travel.
    frames(1);
    EXPECT_GT(speed(near.object()), 0.5f);
    EXPECT_GT(near.mRigidbody->velocity().z, 0.0f) << "away from the shoot point";
    EXPECT_LT(speed(far.object()), 1e-3f);
    EXPECT_TRUE(Zintar_Magnetic::Instance->isMagnetci) << "the magnet is back on";
}

TEST_F(PropsTest, AFiredBombDestroysWhatItHitsBlastsItsNeighboursAndThrowsTheWaitingBlockAway) {
    launch([](MemoryStore& s) { s.setInt("BombNum", 1); });
    confirmAndClear();
    Zintar_ShootBlockController* waiting = manager_->ShootBlockCtr();
    Zintar_CenterBlockController& hit = place(rung(0), 0, -3.0f);
    Zintar_CenterBlockController& neighbour = place(rung(1), 1.6f, -2.0f);
    Zintar_CoinController& farCoin = coinAt(-4.0f, 3.0f, 3);
    // The reference turns false once the object is gone, so it can be tested after the hit, when
    // the plain reference `hit` may no longer be used.
    Ref<SceneObject> hitRef(&hit.object());
    const int gold = store_->getInt("Key_Gold", 0);

    click("Canvas/BG/DaoJu/Bomb/DaoJuButton");
    seconds(1.0f);
    SceneObject* tap = find("Canvas/BG/ShootButton");
    auto& input = app_->world().require<Input>();
    // Press and release are injected with a frame between them, so the input sees two separate
    // events. The tap goes through the real button area, which also covers the way from the
    // pointer to the shot.
    input.injectPointerDown(tap->getComponent<RectLayout>()->screenCenter());
    frames(1);
    input.injectPointerUp(tap->getComponent<RectLayout>()->screenCenter());
    frames(1);
    // The bomb is taken from the count on firing, while it is still in flight.
    EXPECT_EQ(bar_->DaoJuNum("Bomb"), 0);
    EXPECT_TRUE(manager_->NotClickImage->activeSelf()) << "no input while the bomb flies";
    EXPECT_NE(manager_->ShootBlockCtr(), waiting) << "a new block replaces the thrown-away one";
    // The flight ends when the manager has no current prop any more; the limit of 300 frames keeps
    // a bomb that never lands from hanging the test.
    for (int i = 0; i < 300 && manager_->CurrentDaoju(); ++i) frames(1);
    frames(2);
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr);
    EXPECT_FALSE(hitRef) << "the block it hit is gone";
    EXPECT_EQ(numbersInPlay(), std::vector<std::string>{rung(1)});
    EXPECT_GT(speed(neighbour.object()), 0.5f) << "blasted";
    EXPECT_FALSE(manager_->NotClickImage->activeSelf());
    EXPECT_FALSE(farCoin.Collected());
    EXPECT_EQ(store_->getInt("Key_Gold", 0), gold);
    EXPECT_TRUE(find("EffectPoint")->childCount() > 1) << "the big blast's effect";
}

// The coin comes from a combo of 5 and would be worth 3 if it were collected. The call is given
// the coin's child "Spin", so the whole coin has to be found from one of its parts.
TEST_F(PropsTest, ABombOnACoinDestroysItWithoutPaying) {
    Zintar_CoinController& coin = coinAt(0, 0, 5);
    Ref<SceneObject> ref(&coin.object());
    const int gold = store_->getInt("Key_Gold", 0);
    manager_->DestroyCenterBlock(*coin.object().find("Spin"));
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(store_->getInt("Key_Gold", 0), gold);
}

// One hit by the ball: what the struck block carries, and the ladder indexes expected on the board
// afterwards besides the bystander's. An empty `after` means that the block blows up and leaves
// nothing.
struct BallCase {
    std::string num; // a ladder index as text, or "black"
    std::vector<int> after;
};

class BallTest : public PropsTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(BallTest, TheBallRaisesTheHitBlockOneRungInPlaceOrBlowsUpABlackOne) {
    const std::string num = GetParam().num == "black" ? "black" : rung(std::stoi(GetParam().num));
    Zintar_CenterBlockController& hit = place(num, 2.0f, 1.0f);
    Zintar_CenterBlockController& other = place(rung(0), 3.5f, 2.0f);
    // In the case "0" both blocks carry rung 0. Merging is switched off for the bystander, so that
    // the raised block can only come from the ball.
    other.SetCanMerge(false);
    frames(2);
    const int score = Zintar_ScorePanel::Instance->ScoreCount();
    // The ball reports the part it touched, here the model inside the block, and not the block's
    // root object.
    manager_->BallDaoJuMerge(*hit.object().find("1/model"));
    std::vector<std::string> expected{rung(0)};
    for (int index : GetParam().after) expected.push_back(rung(index));
    EXPECT_EQ(numbersInPlay(), sorted(expected));
    EXPECT_EQ(Zintar_ScorePanel::Instance->ScoreCount(), score) << "no points";
    EXPECT_EQ(manager_->lianJiCount, 0) << "no combo";
    if (GetParam().after.empty()) {
        frames(1);
        EXPECT_GT(speed(other.object()), 0.5f) << "the black block's blast";
    } else {
        // The raised block is a new one at the end of the list, so it is compared with the place
        // where the struck block stood.
        const Zintar_CenterBlockController& made = *manager_->CenterBlockList().back();
        EXPECT_NEAR(made.transform().position().x, 2.0f, 1e-3f);
        EXPECT_NEAR(made.transform().position().z, 1.0f, 1e-3f);
        EXPECT_FALSE(made.CanMerge()) << "in its merge animation";
    }
}

INSTANTIATE_TEST_SUITE_P(Hits, BallTest,
                         ::testing::Values(BallCase{"3", {4}}, BallCase{"0", {1}}, BallCase{"black", {}}));

// The board holds three blocks of rung 3, two of rung 4, one of rung 5 and two black ones. One
// pair of 3s and one pair of 4s are taken, four blocks in all, which leaves 3, 5 and the black
// ones. The pair of 3s comes back as one 4 and the pair of 4s as one 5.
TEST_F(PropsTest, TheMagnetTakesEqualBlocksInPairsAndBringsOneOfTheNextRungBackPerPair) {
    place(rung(3), -3, 0);
    place(rung(4), 3, 0);
    place(rung(3), 0, 3);
    place(rung(5), 0, -3);
    place(rung(3), -2, -2);
    place(rung(4), 2, 2);
    place("black", -2, 2);
    place("black", 2, -2);
    manager_->SetBlockMerge(false);
    frames(2);
    manager_->GetSameBlock();
    EXPECT_EQ(manager_->magnetDestroyList.size(), 4u);
    // The create list has an entry for each taken block, with the two of a pair next to each
    // other, so entries 0 and 1 must carry the same number.
    ASSERT_EQ(manager_->magnetCreateList.size(), 4u);
    EXPECT_EQ(manager_->magnetCreateList[0].MNum(), manager_->magnetCreateList[1].MNum());
    EXPECT_EQ(numbersInPlay(), sorted({rung(3), rung(5), "black", "black"})) << "the taken blocks fly off";
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    seconds(1.1f);
    EXPECT_EQ(numbersInPlay(), sorted({rung(3), rung(5), rung(4), rung(5), "black", "black"}));
    EXPECT_TRUE(Zintar_Magnetic::Instance->isMagnetci);
    for (const auto& ref : manager_->CenterBlockList()) {
        // Both 4s were taken, so a block of rung 4 can only be one that was brought back. Rung 5
        // would not tell: the 5 that was placed at the start still lies 3 from the centre.
        if (ref->MNUm() != rung(4)) continue;
        const Vec3 p = ref->transform().position();
        EXPECT_NEAR(std::hypot(p.x, p.z), 5.0f, 0.3f) << "five from the centre";
    }
}

// Black blocks are equal to each other too, yet they have no next rung to come back as, so they
// must not count as a pair.
TEST_F(PropsTest, TheMagnetWithOnlyBlackPairsTakesNothing) {
    place("black", -2, 0);
    place("black", 2, 0);
    manager_->GetSameBlock();
    EXPECT_TRUE(manager_->magnetDestroyList.empty());
    seconds(1.1f);
    EXPECT_EQ(numbersInPlay(), sorted({"black", "black"}));
}

// The value is the combo length less two, and each step in value adds 0.2 to the size: 1.0, 1.2,
// 1.4. A combo of 10 gives value 8, which would make 2.4, but the size expected there is 2.0.
struct ComboCoinCase {
    int combo;
    int value;
    float scale;
};

class ComboCoinTest : public PropsTest, public ::testing::WithParamInterface<ComboCoinCase> {};

TEST_P(ComboCoinTest, AComboDropsACoinWorthItsLengthLessTwoThatLandsOnTheBoardsLayer) {
    const ComboCoinCase c = GetParam();
    manager_->CreateCoin(c.combo);
    std::vector<SceneObject*> coins = pieces("Coin");
    ASSERT_EQ(coins.size(), 1u);
    SceneObject& coin = *coins.front();
    EXPECT_EQ(coin.name(), "Coin" + std::to_string(c.value));
    EXPECT_NE(coin.layer(), minLayer()) << "falling";
    // The fall is over after 0.7 s. The coin then rests with its centre half its size above the
    // board, so a coin of size 1.2 lies at 0.6, and it has moved to the layer of the other pieces.
    seconds(0.7f);
    auto* controller = coin.getComponent<Zintar_CoinController>();
    EXPECT_EQ(controller->MValue(), c.value);
    EXPECT_NEAR(coin.transform().localScale().x, c.scale, 1e-3f);
    EXPECT_NEAR(coin.transform().position().y, c.scale * 0.5f, 1e-2f);
    EXPECT_EQ(coin.layer(), minLayer());
}

INSTANTIATE_TEST_SUITE_P(Combos, ComboCoinTest,
                         ::testing::Values(ComboCoinCase{3, 1, 1.0f}, ComboCoinCase{4, 2, 1.2f},
                                           ComboCoinCase{5, 3, 1.4f}, ComboCoinCase{10, 8, 2.0f}));

TEST_F(PropsTest, NoCoinDropsWhenEverySpotIsTakenAndASpotIsFreeAgainAsSoonAsItsPieceIsGone) {
    std::vector<Zintar_CenterBlockController*> covering;
    // One block goes on each marker, so that no spot is left to choose.
    for (const auto& marker : find("DaoJuPoint")->children()) {
        const Vec3 p = marker->transform().position();
        covering.push_back(&place(rung(0), p.x, p.z));
    }
    for (auto* block : covering) block->SetCanMerge(false);
    frames(2);
    manager_->CreateCoin(3);
    EXPECT_TRUE(pieces("Coin").empty());
    // Destroyed pieces report no leave: the spot is asked afresh.
    for (auto* block : covering) manager_->DestroyCenterBlock(block->object());
    EXPECT_TRUE(find("DaoJuPoint/Point0")->getComponent<Zintar_DaoJuPointItem>()->CanPut());
    // No frame has run since the blocks were destroyed, so the spot must count as free at once,
    // without waiting for the physics to notice.
    manager_->CreateCoin(3);
    EXPECT_EQ(pieces("Coin").size(), 1u);
}

// A combo of 4 makes a coin worth 2. The first DestroyCoin pays and returns true; a repeated call
// returns false and must not add to the wallet, which ends at gold + 2 and not gold + 4.
TEST_F(PropsTest, ACoinPaysTheWalletOnceHoweverManyContactsReportIt) {
    Zintar_CoinController& coin = coinAt(1, 1, 4);
    EXPECT_EQ(coin.object().name(), "Coin2");
    EXPECT_NEAR(coin.transform().localScale().x, 1.2f, 1e-3f) << "restored at its size";
    const int gold = store_->getInt("Key_Gold", 0);
    EXPECT_TRUE(coin.DestroyCoin());
    EXPECT_FALSE(coin.DestroyCoin());
    frames(1);
    EXPECT_EQ(store_->getInt("Key_Gold", 0), gold + 2);
    Ref<SceneObject> ref(&coin.object());
    seconds(0.7f);
    EXPECT_FALSE(ref) << "flown off";
}

// A block shot towards a coin that lies in its path collects it within 2 s of the shot.
TEST_F(PropsTest, AShotBlockCollectsACoinInItsPathAndPaysIt) {
    confirmAndClear();
    // A combo of 3 makes the coin worth 1, which is the amount the wallet has to gain.
    coinAt(0, -9.5f, 3);
    const int gold = store_->getInt("Key_Gold", 0);
    manager_->ShootBlock();
    for (int i = 0; i < 120 && !pieces("Coin").empty(); ++i) frames(1);
    seconds(0.7f);
    EXPECT_EQ(store_->getInt("Key_Gold", 0), gold + 1);
}

TEST_F(PropsTest, TheChestTimerBringsOneChestPerLevel) {
    // The period and the time left are both set to 2 s, so the timer runs out within the 2.1 s
    // below.
    manager_->RewardTime = 2.0f;
    manager_->canCreateBaoXiang = true;
    manager_->nowRewardTime = 2.0f;
    seconds(2.1f);
    EXPECT_FALSE(manager_->canCreateBaoXiang);
    EXPECT_TRUE(find("Env/ChangeLayer/Reward/crow")->activeSelf()) << "the crow carries it in";
    seconds(1.6f);
    std::vector<SceneObject*> chests = pieces("BaoXiang");
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests.front()->layer(), minLayer());
    const Vec3 p = chests.front()->transform().position();
    bool onRewardSpot = false;
    for (const auto& marker : find("DaoJuPoint")->children()) {
        const Vec3 m = marker->transform().position();
        // Only x and z are compared, with a tolerance of 0.3, because the chest's height differs
        // from the marker's.
        if (marker->name().find("Reward") != std::string::npos && std::hypot(p.x - m.x, p.z - m.z) < 0.3f)
            onRewardSpot = true;
    }
    EXPECT_TRUE(onRewardSpot);
    seconds(2.5f);
    EXPECT_FALSE(find("Env/ChangeLayer/Reward/crow")->activeSelf()) << "flown off";

    // Collected: it opens once, then the reward is taken; no further chest this level.
    auto* chest = chests.front()->getComponent<Zintar_BaoXiangController>();
    // As with a coin, the first call collects the chest and a repeated one is refused, so the
    // reward index moves on by one only.
    EXPECT_TRUE(chest->DestroyBaoXiang());
    EXPECT_FALSE(chest->DestroyBaoXiang());
    seconds(1.0f);
    EXPECT_TRUE(pieces("BaoXiang").empty());
    EXPECT_TRUE(find("Canvas/BG/RewardPanel")->activeSelf()) << "the chest reward screen opens";
    EXPECT_EQ(manager_->baoXiangIndex, 1);
    seconds(3.0f);
    EXPECT_TRUE(pieces("BaoXiang").empty());
}

TEST_F(PropsTest, WithEveryChestSpotTakenTheTimerTriesAgainAfterAnotherPeriod) {
    std::vector<Zintar_CenterBlockController*> covering;
    for (const auto& marker : find("DaoJuPoint")->children()) {
        // Chests appear only on the markers named "Reward", so covering those is enough to leave
        // no room.
        if (marker->name().find("Reward") == std::string::npos) continue;
        const Vec3 p = marker->transform().position();
        covering.push_back(&place(rung(0), p.x, p.z));
    }
    for (auto* block : covering) block->SetCanMerge(false);
    manager_->RewardTime = 2.0f;
    manager_->canCreateBaoXiang = true;
    manager_->nowRewardTime = 2.0f;
    seconds(2.1f);
    EXPECT_TRUE(logged("不生宝箱"));
    EXPECT_TRUE(manager_->canCreateBaoXiang);
    // The timer ran out at about 2.0 s and was set back to 2, so after 2.1 s roughly 1.9 s are
    // left.
    EXPECT_GT(manager_->nowRewardTime, 1.8f) << "a full period again";
    for (auto* block : covering) manager_->DestroyCenterBlock(block->object());
    seconds(2.0f);
    EXPECT_FALSE(manager_->canCreateBaoXiang);
    seconds(1.6f);
    EXPECT_EQ(pieces("BaoXiang").size(), 1u);
}

// A start index into a list of reward ids, the name of the reward it must give and the index that
// must be left for the next chest.
struct CycleCase {
    std::vector<int> ids;
    int index;
    std::string rewardName; // of the reward given
    int nextIndex;
};

class ChestCycle : public PropsTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ChestCycle, TheChestRewardFollowsTheIdsInTurn) {
    auto& list = manager_->GameManagerModel()->baoXiangDataList;
    list.clear();
    for (int id : GetParam().ids) list.push_back({id, {{"Coin" + std::to_string(id), id * 10}}});
    manager_->baoXiangIndex = GetParam().index;
    const Zintar_RewardData reward = manager_->GetBaoXiangData();
    EXPECT_EQ(reward.name, GetParam().rewardName);
    EXPECT_EQ(manager_->baoXiangIndex, GetParam().nextIndex);
}

// Index 2 is the last of three ids, so it gives "Coin3" and wraps to 0, while index 0 gives
// "Coin1" and moves to 1. Index 5 lies past the end: it falls back to a plain "Coin" and starts
// over at 0. With an empty list the fallback is given as well, and the index still moves on to 1.
INSTANTIATE_TEST_SUITE_P(Ids, ChestCycle,
                         ::testing::Values(CycleCase{{1, 2, 3}, 2, "Coin3", 0}, CycleCase{{1, 2, 3}, 0, "Coin1", 1},
                                           CycleCase{{1, 2, 3}, 5, "Coin", 0}, CycleCase{{}, 0, "Coin", 1}));

} // namespace

namespace {

// An empty board stops nothing: the prop acts where it came to rest and the input comes back.
TEST_F(PropsTest, AFiredPropThatTouchesNothingActsWhereItRestsAndGivesTheInputBack) {
    launch([](MemoryStore& s) { s.setInt("MagnetNum", 1); });
    confirmAndClear();
    click("Canvas/BG/DaoJu/Magnet/DaoJuButton");
    seconds(1.0f);
    manager_->DaoJuClickUp();
    EXPECT_TRUE(manager_->NotClickImage->activeSelf());
    // The prop acts at the latest when its longest flight time is over, so waiting just past that
    // is enough even though it hits nothing.
    seconds(Zintar_ShootDaoJu::kMaxFlight + 0.1f);
    EXPECT_EQ(manager_->CurrentDaoju(), nullptr);
    EXPECT_FALSE(manager_->NotClickImage->activeSelf());
}

TEST_F(PropsTest, ASavedBoardBringsItsCoinsBackAtTheirWorthAndItsChestWithoutAnotherChestTimer) {
    Zintar_GameData data;
    data.TargetIndex = 6;
    // The fields are x, y and z as text, the block's number, its scale index and its type. Type 0
    // is a block on the board; a shoot block would carry type 1.
    data.ModeData.push_back({"1", "0", "-2", rung(2), 2, 0});
    // The last field is the combo length and not the worth, so 4 comes back as "Coin2".
    data.CoinData.push_back({"2", "0.6", "1.5", 4});
    data.BaoXiangData.push_back({"-3.3", "0.5", "-1.4"});
    manager_->CreateByData(data);
    frames(1);
    std::vector<SceneObject*> coins = pieces("Coin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins.front()->name(), "Coin2");
    EXPECT_EQ(coins.front()->getComponent<Zintar_CoinController>()->MLianJiCount(), 4);
    EXPECT_NEAR(coins.front()->transform().position().y, 0.6f, 1e-3f) << "at its saved height";
    EXPECT_EQ(coins.front()->layer(), minLayer());
    std::vector<SceneObject*> chests = pieces("BaoXiang");
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests.front()->layer(), minLayer());
    EXPECT_NE(chests.front()->getComponent<RigidBody>(), nullptr);
    EXPECT_FALSE(manager_->canCreateBaoXiang);

    // The same board without its chest, rebuilt in a new scene, must start the chest timer with a
    // full period.
    data.BaoXiangData.clear();
    launch();
    manager_->CreateByData(data);
    EXPECT_TRUE(manager_->canCreateBaoXiang);
    EXPECT_EQ(manager_->nowRewardTime, manager_->RewardTime);
}

} // namespace
