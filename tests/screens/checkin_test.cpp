#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Zintar_DaoJuPanel.hpp"
#include "board/checkin_calendar.hpp"
#include "board/play_board_fixture.hpp"
#include "screens/Zintar_CheckinPanel.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"

namespace {

using namespace board_test;

constexpr const char* kPanel = "Canvas/BG/CheckinPanel";
constexpr const char* kReceiver = "androidReceiverObj";

// The shipped play scene with the check-in screen shown over it.
class CheckinTest : public PlayBoardTest {
protected:
    void start(const std::function<void(MemoryStore&)>& fill = {}) {
        startPlayScene(fill);
        host_->returns("callPay", std::string());
        find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
        frames(1);
    }
    Zintar_CheckinPanel& show() {
        find(kPanel)->setActive(true);
        frames(1);
        return *find(kPanel)->getComponent<Zintar_CheckinPanel>();
    }
    void press(const std::string& button) {
        find(std::string(kPanel) + "/BG/" + button)->getComponent<Button>()->onClick.invoke();
        frames(1);
    }
    void videoAnswers(bool watched) {
        host_->sendLater(kReceiver, watched ? R"({"code":2200,"flag":1})" : R"({"code":2200,"flag":0})");
        frames(2);
    }
    // Each day item's marks: "v" checked, "*" today's, "-" neither.
    std::string days() const {
        std::string marks;
        for (int d = 1; d <= 7; ++d) {
            SceneObject* day = find(std::string(kPanel) + "/BG/Days/Day" + std::to_string(d));
            const bool today = day->find("CurDay")->activeSelf();
            const bool checked = day->find("HasCheck")->activeSelf();
            EXPECT_FALSE(today && checked) << "day " << d;
            marks += checked ? 'v' : today ? '*' : '-';
        }
        return marks;
    }
    int gold() const { return Zintar_CoinPanel::Instance->GoldCount(); }
    int props(std::string_view name) const { return Zintar_DaoJuPanel::Instance->DaoJuNum(name); }
};

TEST_F(CheckinTest, APlainClaimPaysTodayOnceAndClosesTheScreen) {
    start();
    show();
    EXPECT_EQ(days(), "*------");
    press("GetButton");
    EXPECT_EQ(gold(), 100);
    EXPECT_FALSE(find(kPanel)->activeSelf());
    EXPECT_TRUE(checkin::isCheckToday());
    EXPECT_TRUE(manager_->canGameOver) << "the board runs again";

    // Shown again the same day: the calendar is reloaded, today reads checked and a claim pays nothing.
    show();
    EXPECT_EQ(days()[0], 'v');
    press("GetButton");
    EXPECT_EQ(gold(), 100);
}

TEST_F(CheckinTest, AVideoPaysTwiceOnceAndALateOrRepeatedSuccessPaysNothing) {
    start();
    show();
    // A failed video pays nothing and the screen stays.
    press("ADGetButton");
    videoAnswers(false);
    EXPECT_TRUE(find(kPanel)->activeSelf());
    EXPECT_EQ(gold(), 0);
    press("ADGetButton");
    videoAnswers(true);
    EXPECT_EQ(gold(), 200);
    EXPECT_FALSE(find(kPanel)->activeSelf());

    // A video requested before a plain claim succeeds after it: nothing more.
    find(kPanel)->setActive(false);
    startPlayScene();
    host_->returns("callPay", std::string());
    find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
    show();
    press("ADGetButton");
    press("GetButton");
    EXPECT_EQ(gold(), 100);
    videoAnswers(true);
    EXPECT_EQ(gold(), 100);
    EXPECT_FALSE(find(kPanel)->activeSelf());
}

TEST_F(CheckinTest, AVideoSucceedingAfterTheScreenHasGonePaysNothing) {
    start();
    show();
    press("ADGetButton");
    find(kPanel)->destroy();
    frames(1);
    videoAnswers(true);
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(checkin::isCheckToday());

    // The screen's listener went with it: a check-in calls no dead object.
    EXPECT_TRUE(checkin::Checkin());
    frames(1);
}

TEST_F(CheckinTest, EachDayPaysItsRewardAndTheSeventhBothProps) {
    start();
    auto& panel = show();
    struct Case {
        int day;
        int multiple;
        int coins;
        int magnets;
        int bombs;
        int balls;
    } const cases[] = {
        {1, 1, 100, 0, 0, 0}, {1, 2, 200, 0, 0, 0},  {2, 2, 0, 2, 0, 0}, {3, 1, 300, 0, 0, 0},
        {4, 2, 0, 0, 4, 0},   {5, 2, 1000, 0, 0, 0}, {6, 1, 0, 0, 2, 0}, {7, 2, 0, 6, 0, 6},
        {7, 1, 0, 3, 0, 3},   {0, 2, 0, 0, 0, 0},    {8, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + " x" + std::to_string(c.multiple));
        const int coins = gold(), magnets = props("Magnet"), bombs = props("Bomb"), balls = props("Ball");
        panel.GetCheckReward(c.day, c.multiple);
        EXPECT_EQ(gold() - coins, c.coins);
        EXPECT_EQ(props("Magnet") - magnets, c.magnets);
        EXPECT_EQ(props("Bomb") - bombs, c.bombs);
        EXPECT_EQ(props("Ball") - balls, c.balls);
    }
}

} // namespace
