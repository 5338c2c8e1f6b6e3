/*
 * Plays the shipped board through its countdown, the game-over screen and the ways out of it:
 * paying coins, watching a video or giving up. The countdown is started, stopped, paused and
 * resumed both directly and by opening overlay screens, whose pauses are counted. Videos never
 * finish by themselves: their callbacks are kept in the fixture, and a test calls them when it
 * wants, even after the showing they belong to. A restart replaces the board but leaves those
 * callback lists as they are.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_MergeAndMagneticCtrl.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/level_board_fixture.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_GameOverPanel.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

using namespace platform;
using namespace zintar;

namespace {

constexpr const char* kScreen = "Canvas/BG/GameOverPanel/BG";

// Holds the callbacks of each video request instead of answering. The two lists belong to the
// fixture, so they survive this object, and both pointers must be set before a video is requested.
class HeldVideos : public pomeru::PomeruSDKBase {
public:
    std::vector<std::function<void()>>* successes = nullptr;
    std::vector<std::function<void()>>* failures = nullptr;
    // Both callbacks are stored for every request, so the same index in the two lists means the
    // same request.
    void showRewardVideo(std::function<void()> success, std::function<void()> fail) override {
        successes->push_back(std::move(success));
        failures->push_back(std::move(fail));
    }
};

class GameOverTest : public board_test::LevelBoardTest {
protected:
    void SetUp() override { start(); }

    // Can be called again within a test to relaunch the game, with a saved board if one is given.
    void start(const std::string& savedBoard = "") {
        launch(savedBoard);
        // A failed ASSERT leaves only the function it stands in, so a failure inside launch has to
        // be looked for here.
        if (HasFatalFailure()) return;
        auto held = std::make_unique<HeldVideos>();
        held->successes = &successes_;
        held->failures = &failures_;
        // Repeated after every launch, so each new run also has its videos held.
        pomeru::PomeruSDKManager::GetInstance()->sdk = std::move(held);
    }
    // Invokes the handler directly, past raycasts and input, so the active check is what keeps a
    // test from pressing a button the player could not see.
    void click(std::string_view path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        o->getComponent<Button>()->onClick.invoke();
    }
    bool screenShown() const { return find(kScreen)->activeInHierarchy(); }
    std::string text(std::string_view path) const { return find(path)->getComponent<Text>()->text(); }
    // The game-over screen, as a countdown that runs out brings it.
    void gameOver() {
        countdown_->StartCountTime();
        // Shortens the running count, so that five frames are enough to reach zero.
        countdown_->countTime = 0.05f;
        frames(5);
        ASSERT_TRUE(screenShown());
    }
    // Writes the panel and the store alike, so the balance shown and the one kept agree.
    void setGold(int value) {
        Zintar_CoinPanel::Instance->SetGoldCount(value);
        store_->setInt("Key_Gold", value);
    }
    bool toastShown() const {
        std::vector<pomeru::PomeruSDK_ShowToastBase*> toasts;
        find("Canvas/BG")->getComponentsInChildren<pomeru::PomeruSDK_ShowToastBase>(toasts);
        return !toasts.empty();
    }
    // An overlay screen of the scene, shown or hidden as the screens do.
    SceneObject& overlay(const char* name) { return *find(std::string("Canvas/BG/") + name); }

    std::vector<std::function<void()>> successes_, failures_;
};

TEST_F(GameOverTest, ACountdownShowsFifteenInItsFirstFrameAndBringsTheScreenAfterFifteenSeconds) {
    EXPECT_FALSE(screenShown());
    countdown_->StartCountTime();
    frames(1);
    EXPECT_EQ(countdownText(), "15.00");
    // With the frame above this stays just short of fifteen seconds, and the 0.2 s after it cross
    // the mark.
    seconds(14.9f);
    EXPECT_FALSE(screenShown());
    seconds(0.2f);
    EXPECT_TRUE(screenShown());
    EXPECT_EQ(countdownText(), "");
    EXPECT_FALSE(countdown_->isCountTime);
    // Running out refills the time, ready for the next count.
    EXPECT_FLOAT_EQ(countdown_->countTime, Zintar_GameOverPanel::kCountTime);
    auto* title = find(std::string(kScreen) + "/TitleAnima")->getComponent<SkeletonPlayer>();
    EXPECT_EQ(title->skin(), manager_->Language() == "en" ? "en" : "ch");
    EXPECT_EQ(title->currentAnimation(0), "01_appear");
    seconds(0.7f);
    EXPECT_EQ(title->currentAnimation(0), "02_idle");
    EXPECT_FALSE(manager_->canGameOver) << "the screen is an overlay";
}

TEST_F(GameOverTest, StopRestartsFromFifteenAndAPauseKeepsTheTimeWhereItStood) {
    countdown_->StartCountTime();
    seconds(11.5f);
    countdown_->StopCountTime();
    EXPECT_EQ(countdownText(), "");
    countdown_->StartCountTime();
    frames(1);
    EXPECT_EQ(countdownText(), "15.00");

    countdown_->countTime = 7.2f;
    countdown_->PauseCountTime();
    seconds(2.0f);
    EXPECT_FLOAT_EQ(countdown_->countTime, 7.2f);
    // Despite its name this resumes the paused count: the time goes on from 7.2 and is not set
    // back to fifteen.
    countdown_->ResetCountTime();
    frames(1);
    EXPECT_EQ(countdownText(), "7.20");

    countdown_->StopCountTime();
    countdown_->PauseCountTime();
    countdown_->ResetCountTime();
    EXPECT_FALSE(countdown_->isCountTime) << "a pause while not counting resumes nothing";
}

// Pauses nest: the countdown goes on only when the last of two overlays closes, in either order; an unmatched
// resume does nothing; a stop while paused is not undone by the overlays closing.
TEST_F(GameOverTest, TwoOverlaysKeepTheCountdownPausedUntilTheLastClosesInEitherOrder) {
    struct Case {
        bool firstClosesFirst;
        bool stopWhilePaused;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.firstClosesFirst ? "first closes first" : "second closes first") +
                     (c.stopWhilePaused ? ", stopped while paused" : ""));
        // A fresh launch keeps pauses and open overlays of the previous case out of this one.
        start();
        countdown_->StartCountTime();
        seconds(1.0f);
        SceneObject& a = overlay("SkinGuidance");
        SceneObject& b = overlay("CheckinPanel");
        a.setActive(true);
        b.setActive(true);
        // Read with both overlays open, so from here the time must stand still until the second
        // one closes.
        const float left = countdown_->countTime;
        EXPECT_EQ(countdown_->Pauses(), 2);
        if (c.stopWhilePaused) countdown_->StopCountTime();
        (c.firstClosesFirst ? a : b).setActive(false);
        seconds(1.0f);
        EXPECT_FALSE(countdown_->isCountTime) << "one overlay is still open";
        (c.firstClosesFirst ? b : a).setActive(false);
        frames(1);
        EXPECT_EQ(countdown_->Pauses(), 0);
        if (c.stopWhilePaused) {
            EXPECT_FALSE(countdown_->isCountTime);
            EXPECT_FLOAT_EQ(countdown_->countTime, Zintar_GameOverPanel::kCountTime);
            continue;
        }
        EXPECT_TRUE(countdown_->isCountTime);
        EXPECT_LT(countdown_->countTime, left);
        // Only the frame after the last close may be taken off. Had the count run during the
        // second waited with one overlay open, the loss would be about 1, not under 0.1.
        EXPECT_GT(countdown_->countTime, left - 0.1f);
        countdown_->ResetCountTime();
        EXPECT_EQ(countdown_->Pauses(), 0) << "an unmatched resume does nothing";
        EXPECT_TRUE(countdown_->isCountTime);
    }
}

// A screen hidden with its switch off still gives its pause back; a pause left by a screen that never closed is
// forgotten when a board starts, and that screen's later close does not resume anyone else's pause.
TEST_F(GameOverTest, PausesAreCountedWhateverCanSetSaysAndForgottenWhenABoardStarts) {
    countdown_->StartCountTime();
    SceneObject& a = overlay("SkinGuidance");
    a.setActive(true);
    a.getComponent<Zintar_MergeAndMagneticCtrl>()->SetDisableState(false);
    a.setActive(false);
    EXPECT_EQ(countdown_->Pauses(), 0);
    EXPECT_TRUE(countdown_->isCountTime);

    a.setActive(true);
    countdown_->StopCountTime();
    // The new board drops the pause of the first overlay, which is still open at this point.
    manager_->BeginNewGame();
    EXPECT_EQ(countdown_->Pauses(), 0);
    SceneObject& b = overlay("CheckinPanel");
    b.setActive(true);
    EXPECT_EQ(countdown_->Pauses(), 1);
    // Closing it must leave the count at 1; going to 0 would resume the countdown under the
    // overlay that is still open.
    a.setActive(false);
    EXPECT_EQ(countdown_->Pauses(), 1) << "a pause of the last board is not taken back from this one";
    b.setActive(false);
    EXPECT_EQ(countdown_->Pauses(), 0);
}

// Under this locale a stream would write 1234.5 with two decimals as "1.234,50", so both the
// decimal sign and the grouping would show.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST_F(GameOverTest, TheCountdownIsWrittenWithAPointUnderALocaleWithADecimalComma) {
    // The locale takes ownership of the facet and deletes it. The global locale affects the whole
    // process, so the results are stored first and the old locale is put back before they are
    // compared.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    const std::string written = Zintar_GameOverPanel::FormatF2(7.2f);
    countdown_->StartCountTime();
    // 7.2 is too short to reveal a thousands separator; this value is not.
    countdown_->countTime = 1234.5f;
    frames(1);
    const std::string shown = countdownText();
    std::locale::global(before);
    EXPECT_EQ(written, "7.20");
    EXPECT_EQ(shown, "1234.50");
}

TEST_F(GameOverTest, ARevivePaysFiveHundredAndStartsTheCurrentTargetAgainAndAShortBalanceOnlyShowsTheToast) {
    // 500 is exactly the price and 499 one coin short, so the two cases sit on either side of the
    // limit.
    for (const int coins : {500, 499}) {
        SCOPED_TRACE(coins);
        start();
        // A value other than zero, so that a reset of the progress would be noticed.
        manager_->SetTongGuanNum(3);
        const int target = manager_->TargetIndex();
        setGold(coins);
        // Hidden first, so that finding it active later proves the revive opened it.
        find("Canvas/BG/TargetPanel")->setActive(false);
        gameOver();
        EXPECT_EQ(text(std::string(kScreen) + "/ScoreText"), std::to_string(Zintar_ScorePanel::Instance->ScoreCount()));
        EXPECT_EQ(text(std::string(kScreen) + "/TopText/TopScoreText"),
                  std::to_string(store_->getInt("Zintar_TopScore", 0)));
        click(std::string(kScreen) + "/CoinAgainButton");
        frames(1);
        const bool paid = coins >= Zintar_GameOverPanel::kReviveCost;
        EXPECT_EQ(Zintar_CoinPanel::Instance->GoldCount(), paid ? 0 : coins);
        EXPECT_EQ(screenShown(), !paid);
        EXPECT_EQ(toastShown(), !paid);
        EXPECT_EQ(find("Canvas/BG/TargetPanel")->activeSelf(), paid);
        EXPECT_EQ(manager_->TargetIndex(), target);
        EXPECT_EQ(manager_->TongGuanNum(), 3) << "a revive keeps the level progress";
    }
}

TEST_F(GameOverTest, AVideoReviveIsGrantedOncePerShowingAndAFailureChangesNothing) {
    gameOver();
    click(std::string(kScreen) + "/ADAgainButton");
    ASSERT_EQ(failures_.size(), 1u);
    // Answers the first request with a failure. The screen stays, and the next click makes a
    // second request, at index 1.
    failures_[0]();
    EXPECT_TRUE(screenShown());
    click(std::string(kScreen) + "/ADAgainButton");
    ASSERT_EQ(successes_.size(), 2u);
    successes_[1]();
    EXPECT_FALSE(screenShown());
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
    find("Canvas/BG/TargetPanel")->setActive(false);
    // The next game over: neither an old success nor a second one revives.
    gameOver();
    // Index 1 has already been granted and index 0 has already failed; both were requested in the
    // earlier showing, so neither may revive this one.
    successes_[1]();
    successes_[0]();
    EXPECT_TRUE(screenShown());
}

TEST_F(GameOverTest, GivingUpResetsLevelsAndTheStoredBoardAndStartsFromTheFirstTarget) {
    // The progress, the level and the stored board all get values that differ from a fresh start,
    // so each reset below can be seen.
    manager_->SetTongGuanNum(4);
    Zintar_ScorePanel::Instance->SetLevel(3);
    store_->setString(Zintar_DataSaveAndLoad::kStoreKey, "{}");
    gameOver();
    click(std::string(kScreen) + "/CloseButton");
    frames(1);
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(manager_->TongGuanNum(), 0);
    EXPECT_EQ(Zintar_ScorePanel::Instance->MLevel(), 1);
    EXPECT_EQ(manager_->TargetIndex(), manager_->FirstTargetIndex);
    EXPECT_FALSE(store_->hasKey(Zintar_DataSaveAndLoad::kStoreKey));
}

// Nothing is stored at game over: a kill at the screen and a new start restore the last ready board.
TEST_F(GameOverTest, AKillAtTheGameOverScreenRestoresTheLastReadyBoard) {
    click("Canvas/BG/TargetPanel/BG/ConfirmButton");
    // The cap makes a board that never becomes ready fail at the check below instead of looping
    // forever.
    for (int i = 0; i < 600 && !manager_->ShootBlockReady(); ++i) frames(1);
    ASSERT_TRUE(manager_->ShootBlockReady());
    const std::string ready = stored();
    ASSERT_FALSE(ready.empty());
    const std::vector<std::string> board = numbersInPlay();
    gameOver();
    // Leaves time for a delayed save to show up before the stored text is compared.
    seconds(1.0f);
    EXPECT_EQ(stored(), ready);

    // Relaunching with the stored text plays the part of the kill and the new start.
    start(ready);
    frames(2);
    EXPECT_EQ(numbersInPlay(), board);
    EXPECT_FALSE(screenShown());
}

} // namespace
