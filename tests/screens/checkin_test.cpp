#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/play_board_fixture.hpp"
#include "screens/Zintar_CheckinPanel.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"

namespace {

using namespace board_test;
using pomeru::PomeruSDK_CheckData;

constexpr const char* kPanel = "Canvas/BG/CheckinPanel";
constexpr const char* kReceiver = "androidReceiverObj";
constexpr const char* kCountKey = "ZintarcheckinData_checkCount";
constexpr const char* kTimeKey = "ZintarcheckinData_checkDateSign";
// Noon of 15 January 2026 (UTC), and a day.
constexpr std::int64_t kNow = 1'768'478'400;
constexpr std::int64_t kDay = 24 * 3600;

// A stored calendar: `count` check-ins, the last `daysAgo` days before now (none when negative).
std::function<void(MemoryStore&)> calendar(const std::string& count, std::int64_t daysAgo) {
    return [=](MemoryStore& store) {
        store.setString(kCountKey, count);
        store.setString(kTimeKey, daysAgo < 0 ? std::string("-1") : std::to_string(kNow - daysAgo * kDay));
    };
}

// The shipped play scene with the check-in screen shown over it.
class CheckinTest : public PlayBoardTest {
protected:
    void start(const std::function<void(MemoryStore&)>& fill = {}) {
        wallClock_ = static_cast<double>(kNow);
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
    seconds(0.4f); // shrunk away
    EXPECT_FALSE(find(kPanel)->activeSelf());
    EXPECT_TRUE(PomeruSDK_CheckData::isCheckToday);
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
    seconds(0.4f);
    EXPECT_FALSE(find(kPanel)->activeSelf());

    // A video requested before a plain claim succeeds after it: nothing more.
    start();
    show();
    press("ADGetButton");
    press("GetButton");
    EXPECT_EQ(gold(), 100);
    videoAnswers(true);
    EXPECT_EQ(gold(), 100);
    seconds(0.4f);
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
    EXPECT_FALSE(PomeruSDK_CheckData::isCheckToday);

    // The screen's listener went with it: a check-in calls no dead object.
    EXPECT_TRUE(PomeruSDK_CheckData::Checkin());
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

TEST_F(CheckinTest, TheSeventhDaysVideoPaysSixMagnetsAndSixBalls) {
    start(calendar("6", 1));
    show();
    EXPECT_EQ(days(), "vvvvvv*");
    press("ADGetButton");
    videoAnswers(true);
    EXPECT_EQ(props("Magnet"), 6);
    EXPECT_EQ(props("Ball"), 6);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(store_->getString(kCountKey), "7");
}

TEST_F(CheckinTest, DaysMissedInBetweenDoNotSkipTheCycle) {
    start(calendar("1", 3));
    show();
    EXPECT_EQ(days(), "v*-----");
    press("GetButton");
    EXPECT_EQ(props("Magnet"), 1);
}

// A damaged calendar: a log line, a working screen, balances untouched until a claim, which pays the day shown.
TEST_F(CheckinTest, ADamagedStoredCalendarReadsAsTheNearestSoundOne) {
    struct Case {
        const char* count;
        const char* time; // nullptr: a day ago
        const char* days;
        int coins; // the plain claim's
    } const cases[] = {
        {"-3", nullptr, "*------", 100}, {"abc", nullptr, "*------", 100},         {"12", nullptr, "*------", 100},
        {"2", "x", "vv*----", 300},      {"2", "999999999999999", "vv*----", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + (c.time ? c.time : "a day ago"));
        start([&](MemoryStore& store) {
            store.setString(kCountKey, c.count);
            store.setString(kTimeKey, c.time ? std::string(c.time) : std::to_string(kNow - kDay));
            store.setInt("Key_Gold", 7);
        });
        // The damage is logged by the load at start-up or by the screen's.
        bool named = logged("PomeruSDK_CheckData: stored check-in");
        show();
        named = named || logged("PomeruSDK_CheckData: stored check-in");
        EXPECT_TRUE(named) << "a log line names the damage";
        EXPECT_EQ(days(), c.days);
        EXPECT_EQ(gold(), 7);
        press("GetButton");
        EXPECT_EQ(gold(), 7 + c.coins);
    }
}

} // namespace
