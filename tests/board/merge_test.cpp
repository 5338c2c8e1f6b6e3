/*
 * Drives merges on the shipped play scene and checks what follows from them: points, the combo and
 * its reward, sounds, the black blast, the stop at the target, and the level bar with its stored
 * values. Most tests merge by calling BlockMerge on a fresh pair; the overlay test instead relies
 * on real physics contacts, and the bar tests call the score panel directly. The score panel, the
 * magnet, the store and the audio list are shared by a whole scene, so scores, combo count and
 * sounds carry over from one merge to the next within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_MusicManager.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/app/application.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/layers.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "play_board_fixture.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

using namespace platform;
using namespace zintar;

namespace {

// The play scene with the magnet on. `stored` is what the store holds at start.
class MergeTest : public board_test::PlayBoardTest {
protected:
    void SetUp() override { launch(); }

    // A test can call this again to start over on a prepared store, which is filled before the
    // scene reads it. The early return is needed because a fatal assertion in startPlayScene
    // leaves only that function. Both pointers are fetched anew, since those of the previous scene
    // no longer apply.
    void launch(const std::function<void(MemoryStore&)>& stored = {}) {
        startPlayScene(stored);
        if (HasFatalFailure()) return;
        panel_ = Zintar_ScorePanel::Instance;
        magnet_ = Zintar_Magnetic::Instance;
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(magnet_, nullptr);
        log::clearRecent();
    }

    // A block of the board with `num` standing on the floor at (x, z).
    Zintar_CenterBlockController& place(const std::string& num, float x, float z, bool canMerge = true) {
        Zintar_CenterBlockController& block = PlayBoardTest::place(num, x, z);
        block.SetCanMerge(canMerge);
        return block;
    }
    // Merges a fresh pair of `num` through the controller, as a contact would.
    void mergePair(const std::string& num) {
        // The two stand 4 apart, so the explicit call merges them and not a contact. isClear marks
        // both partners as already taken for a merge.
        auto& a = place(num, -2, 0);
        auto& b = place(num, 2, 0);
        a.isClear = b.isClear = true;
        manager_->BlockMerge(a, b);
    }
    // Whether the audio manager has a source of `clip` (finished sources go at the end of their frame).
    static bool played(std::string_view clip) {
        for (auto& entry : pomeru::PomeruSDK_AudioMgr::GetInstance()->audioList)
            if (entry.source && pomeru::PomeruSDK_AudioMgr::clipName(*entry.source) == clip) return true;
        return false;
    }

    Zintar_ScorePanel* panel_ = nullptr;
    Zintar_Magnetic* magnet_ = nullptr;
};

TEST_F(MergeTest, AFirstMergeScoresFourPlusTwoPerRungAndALaterOneOfTheComboSixteenPlusTwoPerRung) {
    mergePair(rung(0));
    EXPECT_EQ(panel_->ScoreCount(), 4);
    EXPECT_EQ(numbersInPlay(), std::vector<std::string>{rung(1)});
    EXPECT_EQ(manager_->lianJiTextEffect.get(), nullptr) << "no counter for the first merge";

    // Rung 0 scored 4 + 2 × 0 = 4. This is the second merge of the combo, so rung 5 scores 16 + 2
    // × 5 = 26, which makes 30 in all and also the best score.
    mergePair(rung(5));
    EXPECT_EQ(panel_->ScoreCount(), 4 + 26);
    EXPECT_EQ(store_->getInt("Zintar_NowScore", -1), 30);
    EXPECT_EQ(store_->getInt("Zintar_TopScore", -1), 30);
    EXPECT_EQ(panel_->scoreCountText->text(), "30");
    SceneObject* counter = manager_->lianJiTextEffect.get();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->find("LianjiText")->getComponent<Text>()->text(), "x2");
    EXPECT_TRUE(played("collect_1"));
    EXPECT_TRUE(played("collect_2"));

    // The merge result is a block of the board: on "Min" with every collider under it, mergeable after half its clip.
    Zintar_CenterBlockController* made = nullptr;
    for (const auto& ref : manager_->CenterBlockList())
        if (ref->MNUm() == rung(6)) made = ref.get();
    ASSERT_NE(made, nullptr);
    std::vector<Collider*> colliders;
    made->object().getComponentsInChildren<Collider>(colliders, true);
    ASSERT_FALSE(colliders.empty());
    for (Collider* collider : colliders) EXPECT_EQ(collider->object().layer(), minLayer());
    EXPECT_TRUE(manager_->IsMerge());
    EXPECT_FALSE(made->canMerge);
    seconds(1.0f);
    EXPECT_FALSE(manager_->IsMerge());
    EXPECT_TRUE(made->canMerge);
    // A floating "+N" text rises and goes.
    seconds(1.0f);
    EXPECT_EQ(panel_->object().find("ScoreText"), nullptr);
}

struct ComboCase {
    int merges;
    bool rewarded;
};

class ComboTest : public MergeTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTest, TheComboEndsAfterItsWindowAndOnlyThreeMergesOrMoreAreRewarded) {
    const ComboCase c = GetParam();
    const bool english = manager_->language == "en";
    // Each pass merges the next rung and leaves rungs 1, 2 and 3 behind. These results all differ,
    // so they cannot merge among themselves and lengthen the combo, and three merges stop one
    // short of the target at rung 4, which would clear the level.
    for (int i = 0; i < c.merges; ++i) {
        mergePair(rung(i));
        seconds(0.5f);
        EXPECT_EQ(manager_->lianJiCount, i + 1) << "the window restarts with every merge";
    }
    // Frame by frame to the window's end, where the reward's sound starts.
    bool rewardSound = false;
    // The limit of 40 frames, two thirds of a second on top of the half second already waited,
    // ends the loop even if the combo never does. rewardSound keeps a hit, because a finished
    // source is removed and one look at the end could miss it.
    for (int frame = 0; frame < 40 && manager_->lianJiCount > 0; ++frame) {
        frames(1);
        rewardSound = rewardSound || played("LianJi_Reward");
    }
    EXPECT_EQ(manager_->lianJiCount, 0);
    EXPECT_EQ(rewardSound, c.rewarded);
    // A combo of 3 drops a coin worth 3 − 2 = 1, and its name carries the value.
    EXPECT_EQ(manager_->CenterBlockParent()->find("Coin1") != nullptr, c.rewarded) << "a coin worth 1 drops";
    SceneObject* words = find("Canvas/BG/LianJi/guliziAnima");
    EXPECT_EQ(words->activeSelf(), c.rewarded);
    if (c.rewarded) {
        auto* player = words->getComponent<SkeletonPlayer>();
        EXPECT_EQ(player->skin(), english ? "en/awesome" : "ch/wurenkedi");
        EXPECT_EQ(player->currentAnimation(0), "animation");
        EXPECT_EQ(manager_->guLiZiSkinIndex, 1);
        EXPECT_EQ(manager_->GuLiZiAnimaSkin(), english ? "en/great" : "ch/youxiu") << "the words go in turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Merges, ComboTest, ::testing::Values(ComboCase{2, false}, ComboCase{3, true}));

TEST_F(MergeTest, MergeSoundsRiseWithTheComboUpToTheFifteenth) {
    struct Case {
        int count;
        const char* plays;
        const char* stops;
    };
    // Count 3 also has to silence the clip of count 2, and count 16 is past the last clip, so it
    // stays at 15.
    for (const Case& c : {Case{1, "collect_1", nullptr}, Case{2, "collect_2", nullptr},
                          Case{3, "collect_3", "collect_2"}, Case{16, "collect_15", nullptr}}) {
        manager_->PlayMergeAduio(c.count);
        EXPECT_TRUE(played(c.plays)) << c.count;
        if (c.stops) {
            EXPECT_FALSE(played(c.stops)) << c.count;
        }
    }
}

TEST_F(MergeTest, ABlackPairBlastsThePiecesAroundItScoresNothingAndKeepsTheCombo) {
    mergePair(rung(0));
    const int score = panel_->ScoreCount();
    auto& near = place(rung(3), 2.0f, 0.0f);
    auto& far = place(rung(4), 6.5f, 0.0f);
    // The pull would move the pieces too; with it off, their sideways speed comes from the blast.
    magnet_->isMagnetci = false;
    // The pair is centred on x = 0, so near stands 2 away, inside the blast, and far 6.5 away,
    // outside it.
    auto& a = place("black", -0.8f, 0.0f);
    auto& b = place("black", 0.8f, 0.0f);
    a.isClear = b.isClear = true;
    manager_->BlockMerge(a, b);
    frames(2);
    EXPECT_EQ(panel_->ScoreCount(), score);
    // The blast raises the combo from 1 to 2 although it adds no points, and both black blocks
    // vanish without leaving a result.
    EXPECT_EQ(manager_->lianJiCount, 2);
    EXPECT_EQ(manager_->lianJiTextEffect.get(), nullptr) << "no counter for a blast";
    EXPECT_EQ(numbersInPlay(), sorted({rung(1), rung(3), rung(4)}));
    EXPECT_GT(near.mRigidbody->velocity().x, 1.0f) << "pushed away from the blast";
    EXPECT_NEAR(far.mRigidbody->velocity().x, 0.0f, 1e-4f) << "beyond its radius";
    EXPECT_TRUE(played("explosion"));
}

TEST_F(MergeTest, AMergeResultEqualToTheTargetStopsShootingAtOnce) {
    ASSERT_EQ(manager_->targetScore, rung(4));
    manager_->canShoot = true;
    // Rung 2 makes rung 3, below the target, so shooting stays on; rung 3 then makes rung 4. No
    // wait follows the second merge, so the stop must not depend on the animation's end.
    mergePair(rung(2));
    EXPECT_TRUE(manager_->canShoot);
    mergePair(rung(3));
    EXPECT_FALSE(manager_->canShoot);
    EXPECT_TRUE(manager_->NotClickImage->activeSelf());
}

// Two equal blocks already touching on the floor beside a third one, kept from merging until an overlay screen closes.
TEST_F(MergeTest, WithAnOverlayOpenEqualBlocksDoNotMergeAndMergeOnTheStepAfterItCloses) {
    SceneObject* overlay = find("Canvas/BG/RewardPanel");
    // The neighbour touching both is made first, so that its contacts are reported before the pair's.
    auto& other = place(rung(2), 0.0f, 1.2f, false);
    auto& a = place(rung(0), -0.53f, 0.0f, false);
    auto& b = place(rung(0), 0.53f, 0.0f, false);
    overlay->setActive(true);
    EXPECT_FALSE(magnet_->isMagnetci);
    EXPECT_FALSE(manager_->canGameOver);
    EXPECT_EQ(manager_->openPanelList.size(), 1u);
    // The pull, switched back on behind the screen's back, keeps the pair pressed together in one continuing contact.
    magnet_->isMagnetci = true;
    frames(30);
    EXPECT_EQ(numbersInPlay(), sorted({rung(0), rung(0), rung(2)}));
    EXPECT_FALSE(a.isClear);

    overlay->setActive(false);
    EXPECT_TRUE(magnet_->isMagnetci);
    EXPECT_TRUE(manager_->canGameOver);
    // Closing the screen gives the blocks one more chance to merge over a contact that began
    // earlier. Without it the pair would stay side by side, since a continuing contact does not
    // begin anew.
    EXPECT_TRUE(a.canCheckStay && b.canCheckStay && other.canCheckStay);
    // One physics step (a frame of 1/60 s may have none): the continuing contacts with the floor and the neighbour,
    // reported before the pair's, do not spend the check.
    frames(2);
    EXPECT_EQ(numbersInPlay(), sorted({rung(1), rung(2)})) << "merged once, both partners gone";
    EXPECT_FALSE(other.canCheckStay) << "the check covers one step";
    overlay->setActive(true);
    overlay->setActive(false);
    EXPECT_EQ(manager_->openPanelList.size(), 1u) << "a screen registers once";
}

TEST_F(MergeTest, TheMagnetPullsAFlatBodyToTheCentreAndSetsATiltedOneFlat) {
    auto& flat = place(rung(0), 4.0f, 0.0f);
    auto& tilted = place(rung(1), -4.0f, 3.0f);
    Transform& t = tilted.transform();
    // Lifted to 2 and tipped by 20 degrees, with a turn of 30 about the vertical. The magnet must
    // set it down at half its height and level it, but keep the turn.
    t.setPosition({-4.0f, 2.0f, 3.0f});
    t.setRotation(Quat::euler(20.0f, 30.0f, 0.0f));
    const float rest = t.localScale().y * 0.5f;
    frames(2);
    EXPECT_NEAR(t.position().y, rest, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().x, 0.0f, 0.01f);
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 0.01f);
    EXPECT_TRUE(Zintar_Magnetic::RestsFlat(t.position(), t.rotation(), t.localScale().y));
    EXPECT_LT(flat.mRigidbody->velocity().x, -0.1f) << "drawn towards the centre";
    // A board settles: within two seconds the flat block has come in and stays on the floor, upright.
    seconds(2.0f);
    // The limit is 1.5 and not zero because the other block is drawn to the same centre, and two
    // different rungs cannot merge there.
    const Vec3 p = flat.transform().position();
    EXPECT_LT(std::hypot(p.x, p.z), 1.5f);
    EXPECT_NEAR(p.y, flat.transform().localScale().y * 0.5f, 0.05f);
    EXPECT_LT(std::hypot(flat.mRigidbody->velocity().x, flat.mRigidbody->velocity().z), 1.0f);
}

TEST_F(MergeTest, LevelRequirementsFollowTheTable) {
    // The pairs take both sides of the steps at 10 and 20: level 9 needs 900, at 100 a level, 10
    // and 19 both need 1000, and 20 jumps to 1500.
    for (auto [level, points] : {std::pair{1, 100}, {9, 900}, {10, 1000}, {19, 1000}, {20, 1500}, {35, 2000}})
        EXPECT_EQ(Zintar_ScorePanel::GetLevelScore(level), points) << level;
}

TEST_F(MergeTest, AFullBarRaisesOneLevelPerMergeAndDropsTheExcess) {
    Zintar_ScorePanel& panel = *panel_;
    // Level 1 needs 100 points. 5 would be 0.05 but shows as 0.1; 5 + 85 = 90 shows as 0.9; 26
    // more makes 116, so the level rises and the excess 16 is lost.
    panel.SetLevelByScore(5);
    EXPECT_FLOAT_EQ(panel.Progress(), 0.1f) << "a started bar never looks empty";
    panel.SetLevelByScore(85);
    EXPECT_FLOAT_EQ(panel.Progress(), 0.9f);
    panel.SetLevelByScore(26);
    EXPECT_EQ(panel.MLevel(), 2);
    EXPECT_EQ(panel.NowUpgradeScore(), 0.0f);
    EXPECT_FLOAT_EQ(panel.Progress(), 0.0f);
    EXPECT_FALSE(panel.level->activeSelf());
    EXPECT_TRUE(panel.upgrade->activeSelf());
    // "0" is stored while the upgrade button stands in for the bar; a restart reads it to bring
    // the button back.
    EXPECT_EQ(store_->getString("Zintar_ShowLevel", ""), "0");
    EXPECT_EQ(store_->getInt("Zintar_Level", 0), 2);
    EXPECT_EQ(store_->getInt("Zintar_LevelGuidance", 0), 1);
    EXPECT_TRUE(panel.fingerAnima02->object().activeSelf()) << "the first rise to level 2 shows the finger";
    EXPECT_TRUE(panel.upgradeAnima->object().activeSelf());
    EXPECT_EQ(panel.levelText->text(), "Lv2");
    EXPECT_TRUE(played("upgrade_best_score"));

    // While the button shows, merges score but do not fill the bar.
    panel.ShowMergeScore(500, {0, 2, 0});
    EXPECT_EQ(panel.MLevel(), 2);
    // Exactly 500, since the SetLevelByScore calls above fill the bar without adding to the score.
    EXPECT_EQ(panel.ScoreCount(), 500);
    seconds(2.0f);
    EXPECT_FALSE(panel.upgradeAnima->object().activeSelf()) << "the banner hides when its animation ends";

    find("Canvas/BG/ScorePanel/Upgrade/UpgradeButton")->getComponent<Button>()->onClick.invoke();
    EXPECT_FALSE(panel.fingerAnima02->object().activeSelf());
    EXPECT_TRUE(find("Canvas/BG/UpgradePanel")->activeSelf()) << "the level-up screen opens";
    find("Canvas/BG/UpgradePanel")->setActive(false);

    // The reward taken: the bar again. A merge far beyond the requirement raises one level only.
    panel.CanLevel();
    // 5000 points would pay for several levels of the table, yet one is granted, and CanLevel has
    // to be called again before the bar can fill further.
    panel.SetLevelByScore(5000);
    EXPECT_EQ(panel.MLevel(), 3);
    panel.CanLevel();
    // 300 is exactly what level 3 needs, so meeting the requirement is enough to rise.
    panel.SetLevelByScore(300);
    EXPECT_EQ(panel.MLevel(), 4);
    EXPECT_FALSE(panel.fingerAnima02->object().activeSelf()) << "the finger only on the first rise to level 2";
}

TEST_F(MergeTest, TheBestScoreChangesOnlyOnAStrictlyHigherScoreAndAResetKeepsIt) {
    launch([](MemoryStore& store) {
        store.setInt("Zintar_TopScore", 40);
        store.setInt("Zintar_NowScore", 30);
        store.setInt("Zintar_Level", 3);
        store.setFloat("Zintar_NowUpgradeScore", 150);
    });
    Zintar_ScorePanel& panel = *panel_;
    EXPECT_EQ(panel.ScoreCount(), 30);
    EXPECT_EQ(panel.MLevel(), 3);
    // 150 stored points out of the 300 that level 3 needs.
    EXPECT_FLOAT_EQ(panel.Progress(), 0.5f);
    // 30 + 10 only equals the best score of 40; the 4 points after it make 44 and move it.
    panel.ShowMergeScore(10, {0, 2, 0});
    EXPECT_EQ(panel.TopScore(), 40) << "equal is not higher";
    panel.ShowMergeScore(4, {0, 2, 0});
    EXPECT_EQ(panel.TopScore(), 44);
    EXPECT_EQ(store_->getInt("Zintar_TopScore", 0), 44);

    panel.SetLevel(1);
    EXPECT_EQ(panel.ScoreCount(), 0);
    EXPECT_EQ(panel.MLevel(), 1);
    EXPECT_FLOAT_EQ(panel.Progress(), 0.0f);
    EXPECT_EQ(panel.TopScore(), 44);
    EXPECT_EQ(store_->getInt("Zintar_TopScore", 0), 44);
}

TEST_F(MergeTest, ARestartWithTheUpgradePendingShowsTheButtonAgainWithAnEmptyBar) {
    launch([](MemoryStore& store) {
        store.setString("Zintar_ShowLevel", "0");
        store.setInt("Zintar_Level", 4);
        store.setFloat("Zintar_NowUpgradeScore", 120);
    });
    Zintar_ScorePanel& panel = *panel_;
    EXPECT_TRUE(panel.upgrade->activeSelf());
    EXPECT_FALSE(panel.level->activeSelf());
    EXPECT_FALSE(panel.isAddLevel);
    EXPECT_FLOAT_EQ(panel.Progress(), 0.0f);
    // The 120 stored points are dropped in the store as well as on the bar; the default of -1
    // shows that a 0 was really written.
    EXPECT_EQ(store_->getFloat("Zintar_NowUpgradeScore", -1), 0.0f);
    // At 100 a level, 400 points would fill the bar of level 4 if the button were not showing.
    panel.SetLevelByScore(400);
    EXPECT_EQ(panel.MLevel(), 4) << "no level while the button shows";
}

} // namespace
