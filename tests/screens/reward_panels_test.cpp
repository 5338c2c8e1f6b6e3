/*
 * Runs the level-clear, coin, chest and level-bonus screens inside the whole play scene, with an
 * in-memory store and a scripted host. A claim starts as a press, passes through a video answer
 * where one is needed, and ends as a burst of coins; the gold count changes only when the burst
 * lands, so tests call settle() before reading it. launch() replaces the application and refetches
 * store_, host_ and manager_, so no object pointer taken before it may be used afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameManagerModel.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "platform/anim/skeleton_player.hpp"
#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_JiangLiPanel.hpp"
#include "screens/Zintar_RewardPanel.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "screens/Zintar_TongGuangPanel.hpp"
#include "screens/Zintar_UpgradePanel.hpp"
#include "screens/game_assembly.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"

using namespace platform;
using namespace zintar;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kClear = "Canvas/BG/TongGuangPanel";
constexpr const char* kCoins = "Canvas/BG/JiangLiPanel";
constexpr const char* kChest = "Canvas/BG/RewardPanel";
constexpr const char* kUpgrade = "Canvas/BG/UpgradePanel";
constexpr const char* kReceiver = "androidReceiverObj";

// The shipped play scene with a store and a host of the test's own; the host starts every rewarded video and the
// test answers it.
class RewardPanelsTest : public ::testing::Test {
protected:
    void SetUp() override { launch(); }
    void TearDown() override {
        app_.reset();
        pomeru::PomeruSDK_GlobalValue::isTestVideo = false;
    }

    // Builds a fresh application. The fill callback runs before start-up, so the game finds those
    // values as if an earlier run had stored them.
    void launch(const std::function<void(MemoryStore&)>& fill = {}, bool videosStart = true) {
        // The old application is destroyed before the new one is assembled, so two never exist
        // side by side and compete for the static Instance pointers.
        app_.reset();
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = "Zintar_Game";
        EngineParts parts = gameParts();
        auto store = std::make_unique<MemoryStore>();
        if (fill) fill(*store);
        // The plain pointers to the store and the host are taken before ownership moves into
        // parts; they are good only while the application keeps those objects.
        store_ = store.get();
        auto host = std::make_unique<ScriptedHost>();
        if (videosStart) {
            // A call that returns counts as a started video whose outcome comes later through
            // answerVideo(). A call that fails is a video that never starts.
            host->returns("callPay", std::string());
        } else {
            host->fails("callPay", "no such method");
        }
        host_ = host.get();
        parts.store = std::move(store);
        parts.host = std::move(host);
        app_ = assembleApplication(options, std::move(parts));
        // A failed ASSERT leaves only launch(), not the test that called it, so a test that
        // relaunches would still run on.
        ASSERT_TRUE(app_->start());
        frames(1);
        manager_ = Zintar_GameManager::Instance;
        ASSERT_NE(manager_, nullptr);
        // Drops the start-up messages, so logged() finds only what the test itself caused.
        log::clearRecent();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    // Rounds up, so at least s seconds pass: 0.25 s gives 15 frames and 0.01 s gives one.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    template <typename T> T* panel(const char* path) { return find(path)->getComponent<T>(); }
    // Invokes the listeners directly, without pointer input, so a press here says nothing about
    // whether the button could be seen or reached. Tests check activeSelf() separately where that
    // matters.
    void click(const std::string& path) { find(path)->getComponent<Button>()->onClick.invoke(); }
    std::string text(const std::string& path) { return find(path)->getComponent<Text>()->text(); }
    int gold() const { return Zintar_CoinPanel::Instance->GoldCount(); }
    // Queues the answer as a message to the receiver object, with flag 1 for success and 0 for
    // failure, then runs two frames so that it is delivered and handled.
    void answerVideo(bool success) {
        host_->sendLater(kReceiver, success ? R"({"flag":1})" : R"({"flag":0})");
        frames(2);
    }
    // The count is set before the screen is activated, because the screen works out its coin texts
    // as it is shown.
    void showClear(int cleared) {
        manager_->SetTongGuanNum(cleared);
        find(kClear)->setActive(true);
    }
    // Long enough for any burst of coins to land.
    void settle() { seconds(3.0f); }
    // Looks through the 400 most recent lines for one that has this exact level and contains the
    // part anywhere in its text.
    static bool logged(std::string_view part, log::Level level) {
        for (const auto& line : log::recent(400))
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Replaces the chest table with a single entry holding one reward and points the index at it,
    // so the next opening has nothing else to give. Call it before the chest screen is activated.
    void chestGives(const std::string& name, int value) {
        manager_->GameManagerModel()->baoXiangDataList = {{1, {{name, value}}}};
        manager_->SetBaoXiangIndex(0);
    }

    std::unique_ptr<Application> app_;
    MemoryStore* store_ = nullptr;
    ScriptedHost* host_ = nullptr;
    Zintar_GameManager* manager_ = nullptr;
};

// The cases pin the sector edges: x3 below 20 degrees, x2 from 20, x4 from 70 through 120, x2
// above that through 160, then x3 through 180. The edges at 20 and 70 belong to the sector above
// them, those at 120 and 160 to the sector below. 360 and -180 also give x3, while 200, 359 and
// NaN return the last multiple passed in.
TEST(Dial, TheMultiplierFollowsTheSectorsAndKeepsTheLastBelowTheDial) {
    const struct {
        float angle;
        int multiple;
    } cases[] = {{0, 3},      {19.9f, 3}, {20, 2},     {69.9f, 2}, {70, 4},  {120, 4},
                 {120.1f, 2}, {160, 2},   {160.1f, 3}, {180, 3},   {360, 3}, {-180, 3}};
    // 7 is no sector's multiple, so a case that wrongly fell back to the last value would show up
    // as 7.
    for (const auto& c : cases) EXPECT_EQ(Zintar_TongGuangPanel::MultipleFor(c.angle, 7), c.multiple) << c.angle;
    EXPECT_EQ(Zintar_TongGuangPanel::MultipleFor(200, 4), 4);
    EXPECT_EQ(Zintar_TongGuangPanel::MultipleFor(359, 2), 2);
    EXPECT_EQ(Zintar_TongGuangPanel::MultipleFor(NAN, 2), 2);
}

TEST_F(RewardPanelsTest, TheLevelClearOffersTenCoinsAClearUpToFiftyAndThreeTimesThatAtOnce) {
    // Ten coins for each cleared level, capped at five levels: 1 gives 10, 5 gives 50 and 6 still
    // gives 50. The video text starts at three times that, because the pointer starts in an x3
    // sector.
    for (auto [cleared, coins] : {std::pair{1, 10}, std::pair{5, 50}, std::pair{6, 50}}) {
        showClear(cleared);
        EXPECT_EQ(text(std::string(kClear) + "/GetCoinButton/CoinText"), std::to_string(coins));
        EXPECT_EQ(text(std::string(kClear) + "/ADGetCoinButton/ADCoinText"), std::to_string(3 * coins))
            << "written in the showing's first frame";
        // The pointer swings on: at 0.5 s it is over the middle.
        seconds(0.5f);
        EXPECT_EQ(text(std::string(kClear) + "/ADGetCoinButton/ADCoinText"), std::to_string(4 * coins));
        // Ten degrees either way stays inside the x4 sector, 70 to 120, so the angle and the text
        // above must agree.
        EXPECT_NEAR(panel<Zintar_TongGuangPanel>(kClear)->PointerAngle(), 90.0f, 10.0f);
        // Hiding the screen makes the next showClear() a new showing, with the pointer back at its
        // start.
        find(kClear)->setActive(false);
    }
    // The dial's labels sit in their sectors.
    EXPECT_EQ(text(std::string(kClear) + "/Dial/X2"), "x4");
}

// The claims of one showing of the level-clear screen: only the first that pays is paid.
TEST_F(RewardPanelsTest, OneShowingOfTheLevelClearPaysOneClaim) {
    // One press or event each. After TestVideo a video press is answered with success inside the
    // call itself, which is why that case lists no Success step.
    enum Step { Plain, Video, Success, Fail, Hide, Show, TestVideo };
    const struct {
        const char* name;
        std::vector<Step> steps;
        // One cleared level is worth 10 coins. A video pressed in the first frames is worth 30, as
        // the pointer is still in the x3 sector.
        int paid;
    } cases[] = {
        {"double press", {Plain, Plain}, 10},
        {"plain, then a video's success", {Video, Plain, Success}, 10},
        {"a video's success, then plain", {Video, Success, Plain}, 30},
        {"two successes inside the call", {TestVideo, Video, Video}, 30},
        {"success after the screen hid", {Video, Hide, Success}, 0},
        {"success from the previous showing", {Video, Hide, Show, Success, Plain}, 10},
        {"a failed video changes nothing", {Video, Fail, Plain}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own application, since gold and the spent claim would otherwise
        // carry over from the case before.
        launch();
        showClear(1);
        for (Step step : c.steps) {
            switch (step) {
            case Plain: panel<Zintar_TongGuangPanel>(kClear)->ClickGetCoin(); break;
            case Video: panel<Zintar_TongGuangPanel>(kClear)->ClickADGetCoin(); break;
            case Success: answerVideo(true); break;
            case Fail: answerVideo(false); break;
            case Hide: find(kClear)->setActive(false); break;
            case Show: find(kClear)->setActive(true); break;
            case TestVideo: pomeru::PomeruSDK_GlobalValue::isTestVideo = true; break;
            }
        }
        settle();
        EXPECT_EQ(gold(), c.paid);
        // The coin screen must have been handed the same amount, so a second claim that reached it
        // without being paid yet is caught too. It stays 0 when no claim counted.
        EXPECT_EQ(panel<Zintar_JiangLiPanel>(kCoins)->getCoin, c.paid);
        // The flag is static and outlives the application, so a relaunch does not reset it; left
        // on, it would answer the next case's videos early.
        pomeru::PomeruSDK_GlobalValue::isTestVideo = false;
    }
}

TEST_F(RewardPanelsTest, TheVideoPaysWhatThePressShowedWhileThePointerSwingsOn) {
    showClear(1);
    seconds(0.3f);
    const std::string ad = std::string(kClear) + "/ADGetCoinButton/ADCoinText";
    // After 0.3 s the pointer is in an x2 sector, so the offer is 2 x 10. That is the amount the
    // press must fix; the later 40 comes from the x4 sector and must not be paid.
    ASSERT_EQ(text(ad), "20");
    click(std::string(kClear) + "/ADGetCoinButton");
    seconds(0.25f);
    EXPECT_EQ(text(ad), "40") << "the pointer swings on while the video plays";
    answerVideo(true);
    EXPECT_FALSE(find(kClear)->activeSelf());
    EXPECT_EQ(text(std::string(kCoins) + "/RewardText"), "+20");
    settle();
    EXPECT_EQ(gold(), 20);
    // The board stayed frozen from one screen to the other.
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    EXPECT_FALSE(manager_->canGameOver);
}

TEST_F(RewardPanelsTest, CoinsOfABurstArePaidOnceAlsoWhenTheScreenHidesBeforeTheyLand) {
    find(kCoins)->setActive(true);
    panel<Zintar_JiangLiPanel>(kCoins)->InitPanel(2, 25);
    // The coins are still in flight at 0.3 s. Hiding the screen now must neither lose the 25 nor
    // pay them a second time once the burst is over.
    seconds(0.3f);
    EXPECT_EQ(gold(), 0);
    find(kCoins)->setActive(false);
    settle();
    EXPECT_EQ(gold(), 25);
    // A non-positive amount is not paid.
    find(kCoins)->setActive(true);
    panel<Zintar_JiangLiPanel>(kCoins)->InitPanel(2, 0);
    settle();
    EXPECT_EQ(gold(), 25);
    EXPECT_TRUE(logged("skinGift: a reward of 0 coins is not paid", log::Level::Error));
}

TEST_F(RewardPanelsTest, OkAfterALevelClearContinuesFrozenAndAfterTheSkinGiftOnlyClosesItsOwnScreen) {
    // Type 1: the level-clear sequence follows, once, on a frozen board.
    find(kCoins)->setActive(true);
    panel<Zintar_JiangLiPanel>(kCoins)->InitPanel(Zintar_JiangLiPanel::kTypeLevelClear, 10);
    // Pressed before the coins have landed, this must do nothing; the same press after settle()
    // closes the screen.
    click(std::string(kCoins) + "/OkButton");
    EXPECT_TRUE(find(kCoins)->activeSelf()) << "OK waits for the coins";
    settle();
    ASSERT_TRUE(find(std::string(kCoins) + "/OkButton")->activeSelf());
    // The target screen is hidden by hand, so finding it active later proves that the level-clear
    // sequence has run.
    find("Canvas/BG/TargetPanel")->setActive(false);
    click(std::string(kCoins) + "/OkButton");
    EXPECT_FALSE(find(kCoins)->activeSelf());
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    EXPECT_FALSE(manager_->canGameOver);
    seconds(2.2f);
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf()) << "the level-clear sequence ran";
    EXPECT_EQ(gold(), 10);

    // Type 2 over another overlay screen: that one keeps the board.
    for (bool over : {true, false}) {
        SCOPED_TRACE(over ? "over the skin screen" : "alone");
        launch();
        if (over) find("Canvas/BG/SkinGuidance")->setActive(true);
        find(kCoins)->setActive(true);
        panel<Zintar_JiangLiPanel>(kCoins)->InitPanel(Zintar_JiangLiPanel::kTypeSkinGift, 100);
        settle();
        click(std::string(kCoins) + "/OkButton");
        EXPECT_FALSE(find(kCoins)->activeSelf());
        // With the skin screen underneath, both flags must stay false because that screen still
        // holds the board. Alone, closing the coin screen sets both to true.
        EXPECT_EQ(Zintar_Magnetic::Instance->isMagnetci, !over);
        EXPECT_EQ(manager_->canGameOver, !over);
        EXPECT_EQ(gold(), 100);
    }
}

// The bonus is ten coins a level, 30 for level 3, and level 6 pays 50. The stored
// kUpgradeCoinLevelKey remembers the level already paid, and it is this record, not the state of
// the screen, that stops a second payment after reopening or a restart.
TEST_F(RewardPanelsTest, TheLevelBonusIsPaidOnce) {
    auto open = [this](int level) {
        find(kUpgrade)->setActive(true);
        panel<Zintar_UpgradePanel>(kUpgrade)->InitPanel(level);
    };
    const std::string getButton = std::string(kUpgrade) + "/GetButton";
    open(3);
    EXPECT_EQ(text(std::string(kUpgrade) + "/CoinText"), "+30");
    // The button to continue stays hidden until the coins have landed.
    EXPECT_FALSE(find(getButton)->activeSelf());
    settle();
    EXPECT_EQ(gold(), 30);
    EXPECT_TRUE(find(getButton)->activeSelf());
    EXPECT_EQ(store_->getInt(Zintar_ScorePanel::kUpgradeCoinLevelKey), 3);
    // Hidden by a level clear and opened again: no second bonus, continue at once.
    find(kUpgrade)->setActive(false);
    open(3);
    EXPECT_TRUE(find(getButton)->activeSelf());
    EXPECT_FALSE(find(std::string(kUpgrade) + "/CoinText")->activeSelf());
    settle();
    EXPECT_EQ(gold(), 30);
    // The bar back: the next level's bonus is due.
    Zintar_ScorePanel::Instance->ShowLevel(true);
    // Showing the bar again clears the record.
    EXPECT_EQ(store_->getInt(Zintar_ScorePanel::kUpgradeCoinLevelKey), 0);

    // Hidden within 0.6 s: nothing paid, the next opening pays.
    launch();
    open(6);
    // The screen is hidden before the payment is due, so neither gold nor the record may change.
    // If the level were recorded as paid here, the second open(6) would give nothing instead of
    // 50.
    seconds(0.5f);
    find(kUpgrade)->setActive(false);
    settle();
    EXPECT_EQ(gold(), 0);
    open(6);
    settle();
    EXPECT_EQ(gold(), 50);

    // After a restart with the upgrade pending and its bonus paid: the offer is still there, the bonus is not.
    launch([](MemoryStore& store) {
        // These values stand for a bar hidden by a pending upgrade, level 3, its bonus recorded as
        // paid, and the 30 coins it gave. Gold must still be 30 at the end.
        store.setString("Zintar_ShowLevel", "0");
        store.setInt("Zintar_Level", 3);
        store.setInt(std::string(Zintar_ScorePanel::kUpgradeCoinLevelKey), 3);
        store.setInt("Key_Gold", 30);
    });
    frames(1);
    click("Canvas/BG/ScorePanel/Upgrade/UpgradeButton");
    EXPECT_TRUE(find(kUpgrade)->activeSelf());
    EXPECT_TRUE(find(getButton)->activeSelf());
    settle();
    EXPECT_EQ(gold(), 30);
}

TEST_F(RewardPanelsTest, ContinuingOffersTheBlockThenTheChestAndEachHandsBackToTheBar) {
    auto* score = Zintar_ScorePanel::Instance;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Puts the bar into the state of a pending upgrade by hand. Both flags are false before
        // the offer, so finding them true after "NoButton" shows that the offer handed control
        // back.
        score->ShowLevel(false);
        score->isAddLevel = false;
        find(kUpgrade)->setActive(true);
        panel<Zintar_UpgradePanel>(kUpgrade)->InitPanel(2 + round);
        settle();
        click(std::string(kUpgrade) + "/GetButton");
        EXPECT_FALSE(find(kUpgrade)->activeSelf());
        // The two offers take turns: rounds 0 and 2 show the block, round 1 the chest. The
        // application is not relaunched between rounds, as the turn has to carry over from one to
        // the next.
        const bool block = round % 2 == 0;
        EXPECT_EQ(find("Canvas/BG/UpgradeModelPanel")->activeSelf(), block);
        EXPECT_EQ(find("Canvas/BG/UpgradeBaoXiangPanel")->activeSelf(), !block);
        click(block ? "Canvas/BG/UpgradeModelPanel/NoButton" : "Canvas/BG/UpgradeBaoXiangPanel/NoButton");
        EXPECT_TRUE(score->isAddLevel);
        EXPECT_TRUE(score->isShowLevel);
    }
    // Levels 2, 3 and 4 pay 20, 30 and 40, so declining the offers costs none of the 90 coins.
    EXPECT_EQ(gold(), 20 + 30 + 40);
}

TEST_F(RewardPanelsTest, TheAcceptedBlockOfferPutsTheRewardBlockAtTheShootPoint) {
    SceneObject* offer = find("Canvas/BG/UpgradeModelPanel");
    offer->setActive(true);
    panel<Zintar_UpgradeModelPanel>("Canvas/BG/UpgradeModelPanel")->InitPanel();
    // A copy, so the block placed later is compared with the number the offer showed, even if the
    // manager changes its own.
    const std::string num = manager_->levelRewardBlockNum;
    EXPECT_EQ(offer->find("Model")->getComponent<Zintar_ShowModel>()->mNum, num) << "its own preview";
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    click("Canvas/BG/UpgradeModelPanel/GetButton");
    answerVideo(false);
    EXPECT_TRUE(offer->activeSelf()) << "a failed video leaves the offer";
    // The shoot point was empty before the press and must still be empty after a failed video; the
    // same offer can then be pressed again.
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    click("Canvas/BG/UpgradeModelPanel/GetButton");
    answerVideo(true);
    EXPECT_FALSE(offer->activeSelf());
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    EXPECT_EQ(manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>()->MNUm(), num);
    EXPECT_TRUE(Zintar_ScorePanel::Instance->isShowLevel);
}

TEST_F(RewardPanelsTest, TheAcceptedChestOfferOpensTheLevelChestForOneOpening) {
    chestGives("Coin", 10);
    find("Canvas/BG/UpgradeBaoXiangPanel")->setActive(true);
    click("Canvas/BG/UpgradeBaoXiangPanel/GetButton");
    answerVideo(true);
    // A repeated success for the same press must leave the opened chest as it is.
    answerVideo(true);
    EXPECT_FALSE(find("Canvas/BG/UpgradeBaoXiangPanel")->activeSelf());
    ASSERT_TRUE(find(kChest)->activeSelf());
    auto* chest = panel<Zintar_RewardPanel>(kChest);
    EXPECT_EQ(chest->baoXiangAnima->currentAnimation(), "04_ewaijiangli-open");
    EXPECT_EQ(text(std::string(kChest) + "/GetButton/Text"), "确定");
    seconds(1.5f);
    EXPECT_EQ(chest->baoXiangAnima->currentAnimation(), "05_ewaijiangli-idle2");
    EXPECT_TRUE(find(std::string(kChest) + "/GetButton")->activeSelf());
    // The video has already been watched to get this chest, so it offers no doubling, unlike the
    // ordinary opening further down.
    EXPECT_FALSE(find(std::string(kChest) + "/ADGetButton")->activeSelf());
    click(std::string(kChest) + "/GetButton");
    settle();
    EXPECT_EQ(gold(), 10);
    EXPECT_FALSE(find(kChest)->activeSelf()) << "closed after the payment";
    // The next opening is an ordinary chest.
    chestGives("Coin", 10);
    find(kChest)->setActive(true);
    EXPECT_EQ(chest->baoXiangAnima->currentAnimation(), "01_youxipanbaoxiang");
    EXPECT_EQ(text(std::string(kChest) + "/GetButton/Text"), "直接领取");
    seconds(1.2f);
    EXPECT_TRUE(find(std::string(kChest) + "/ADGetButton")->activeSelf());
}

TEST_F(RewardPanelsTest, AChestPaysItsRewardOncePlainlyOrDoubledByAVideo) {
    const struct {
        const char* name;
        std::string reward;
        bool video;
        int coins;
        int balls;
    } cases[] = {
        {"ten coins plainly", "Coin", false, 10, 0},
        {"ten coins doubled", "Coin", true, 20, 0},
        {"a ball at once", "Ball", false, 0, 1},
        {"neither coins nor a prop", "Gem", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        // Balls are compared with the count after launch, so the test does not depend on how many
        // a new game starts with.
        const int ballsBefore = Zintar_DaoJuPanel::Instance->DaoJuNum("Ball");
        chestGives(c.reward, c.reward == "Ball" ? 1 : 10);
        find(kChest)->setActive(true);
        EXPECT_FALSE(find(std::string(kChest) + "/GetButton")->activeSelf()) << "hidden while the chest opens";
        seconds(1.2f);
        EXPECT_EQ(text(std::string(kChest) + "/RewardText"), c.reward == "Ball" ? "+1" : "+10");
        auto* chest = panel<Zintar_RewardPanel>(kChest);
        // The video claims first here and the plain press after it must add nothing: 20 coins, not
        // 30. In the other branch the first plain press wins over a second press and a late video.
        if (c.video) {
            chest->ClickADGet();
            answerVideo(true);
            chest->ClickGet();
        } else {
            chest->ClickGet();
            chest->ClickGet();
            chest->ClickADGet();
            answerVideo(true);
        }
        // A prop is counted at once, before settle(), while coins wait for their burst to land.
        if (c.reward == "Ball") {
            EXPECT_EQ(Zintar_DaoJuPanel::Instance->DaoJuNum("Ball"), ballsBefore + 1);
        }
        settle();
        EXPECT_EQ(gold(), c.coins);
        EXPECT_EQ(Zintar_DaoJuPanel::Instance->DaoJuNum("Ball"), ballsBefore + c.balls);
        EXPECT_FALSE(find(kChest)->activeSelf());
        // An unknown reward pays nothing but logs an error, and the chest still closes, so the
        // player is not stuck on it.
        if (c.reward == "Gem") {
            EXPECT_TRUE(logged("'Gem' is neither coins nor a prop", log::Level::Error));
        }
    }
}

TEST_F(RewardPanelsTest, ARewardWithoutAPictureKeepsThePreviousOneAndHidingCancelsTheReveal) {
    chestGives("Magnet", 1);
    find(kChest)->setActive(true);
    auto* image = find(std::string(kChest) + "/RewardImage")->getComponent<Image>();
    EXPECT_EQ(image->sprite(), "Zintar/Textures/Magnet");
    // 0.3 s is before the reveal, which other tests see done by 1.2 s. The 1.5 s after hiding
    // would be enough for a reveal that was not cancelled to show the buttons.
    seconds(0.3f);
    find(kChest)->setActive(false);
    seconds(1.5f);
    // "Gem" has no picture of its own, so the image must still hold the magnet's.
    chestGives("Gem", 1);
    find(kChest)->setActive(true);
    EXPECT_EQ(image->sprite(), "Zintar/Textures/Magnet");
    find(kChest)->setActive(false);
    // The reveal of the hidden opening never came.
    EXPECT_FALSE(find(std::string(kChest) + "/GetButton")->activeSelf());
}

TEST_F(RewardPanelsTest, AVideoThatNeverStartsLeavesTheScreensAsTheyWere) {
    launch({}, false);
    showClear(2);
    click(std::string(kClear) + "/ADGetCoinButton");
    frames(2);
    EXPECT_TRUE(find(kClear)->activeSelf());
    EXPECT_FALSE(find(kCoins)->activeSelf());
    // The failed start must not use up the showing's claim: the plain press still pays 20 for two
    // cleared levels.
    click(std::string(kClear) + "/GetCoinButton");
    settle();
    EXPECT_EQ(gold(), 20);
}

} // namespace
