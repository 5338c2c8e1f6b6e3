/*
 * Checks that a board survives being written to the store and read back, and that a damaged text
 * leads to a new game. The first tests look at the number format and the JSON text alone. The
 * others run the scene: a board is built, a shoot block becoming ready writes it, and a launch
 * with the stored text rebuilds it. The corrupt cases launch with a broken text, expect an empty
 * board and then play until the next save replaces it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>

#include "level_board_fixture.hpp"

namespace {

using namespace board_test;
using nlohmann::json;

TEST(PositionText, RoundsToThreePlacesWithMidpointsToEvenAndAPointAsSeparator) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.0625 and 0.1875 are exact in binary, so they are true midpoints and go to the even digit:
    // 0.062 and 0.188. 0.5875 is not; its float lies just below the midpoint and gives 0.587.
    // Trailing zeros are dropped, and -0.0004 becomes "0" without a sign.
    for (const Case& c :
         {Case{0.0625f, "0.062"}, Case{0.1875f, "0.188"}, Case{0.5875f, "0.587"}, Case{-12.0f, "-12"},
          Case{1.5f, "1.5"}, Case{0.625f, "0.625"}, Case{-0.0625f, "-0.062"}, Case{2.0625f, "2.062"}, Case{0.0f, "0"},
          Case{-0.0004f, "0"}, Case{6.4999f, "6.5"}, Case{-3.14159f, "-3.142"}, Case{1234.5678f, "1234.568"}}) {
        EXPECT_EQ(Zintar_DataSaveAndLoad::PositionText(c.value), c.text) << c.value;
    }
    // The user's locale does not change the text.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // setlocale returns null where this locale is not installed, and the check is then
        // skipped.
        EXPECT_EQ(Zintar_DataSaveAndLoad::PositionText(1.5f), "1.5");
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        std::setlocale(LC_ALL, "C");
    }
}

// The text is compared as a whole, so a changed key order, an added space or an empty list left
// out would fail. BaoXiangData has no entries and is still written as [].
TEST(GameDataToJson, WritesTheKeysInTheirOrderCompactly) {
    Zintar_GameData data;
    data.TargetIndex = 6;
    data.BaoXiangIndex = 2;
    data.TongGuanNum = 1;
    data.ModeData = {{"0.062", "0.55", "-12", "8", 2, 0}, {"0", "0.625", "-12", "black", 0, 1}};
    data.CoinData = {{"1.5", "0.6", "0.188", 4}};
    EXPECT_EQ(Zintar_DataSaveAndLoad::GameDataToJson(data),
              R"({"TargetIndex":6,"BaoXiangIndex":2,"TongGuanNum":1,"ModeData":[)"
              R"({"PosX":"0.062","PosY":"0.55","PosZ":"-12","Num":"8","ScaleIndex":2,"Type":0},)"
              R"({"PosX":"0","PosY":"0.625","PosZ":"-12","Num":"black","ScaleIndex":0,"Type":1}],)"
              R"("CoinData":[{"PosX":"1.5","PosY":"0.6","PosZ":"0.188","LianJiCount":4}],"BaoXiangData":[]})");
    // What is written reads back.
    auto back = readGameData(json::parse(Zintar_DataSaveAndLoad::GameDataToJson(data)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ModeData.size(), 2u);
    EXPECT_EQ(back->CoinData.at(0).LianJiCount, 4);
}

class SavedBoardTest : public LevelBoardTest {};

TEST_F(SavedBoardTest, TheReadyShootBlockSavesTheBoardThatARestartRebuilds) {
    magnetOff();
    // Index 6 makes rung 6 the target, and a block of that rung is placed below, to be saved but
    // not restored.
    manager_->SetTargetIndexByNewGame(6);
    manager_->baoXiangIndex = 3;
    manager_->tongGuanNum = 2;
    place(rung(2), 0.0625f, 2.0f);
    place(rung(3), -2.0f, 1.1875f);
    place(rung(6), 3.0f, -1.0f);
    place("black", -3.0f, -2.0f);
    pickUp(manager_->coinPre, "Coin2", {1.5f, 0.75f, 3.5f});
    // Going this frame: not saved.
    pickUp(manager_->coinPre, "Coin5", {-1.5f, 0.75f, 3.5f}).destroy();
    // Collected and flying off to the wallet: not saved either.
    pickUp(manager_->coinPre, "Coin3", {0.0f, 0.75f, 4.0f}).getComponent<Zintar_CoinController>()->DestroyCoin();
    readyShootBlock();
    const std::string text = stored();
    const json saved = json::parse(text);
    // Four placed blocks and the shoot block make five entries. The shoot block comes last and is
    // the one with type 1.
    ASSERT_EQ(saved["ModeData"].size(), 5u);
    EXPECT_EQ(saved["ModeData"][0]["PosX"], "0.062");
    EXPECT_EQ(saved["ModeData"][1]["PosZ"], "1.188");
    EXPECT_EQ(saved["ModeData"][4]["Type"], 1);
    EXPECT_EQ(saved["CoinData"], json::parse(R"([{"PosX":"1.5","PosY":"0.75","PosZ":"3.5","LianJiCount":4}])"));
    EXPECT_EQ(saved["BaoXiangData"], json::array());
    // Number and scale are copied out here, because the launch below replaces the scene this
    // pointer leads into.
    const auto* shooter = manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>();
    const std::string shootNum = shooter->MNUm();
    const int shootScale = shooter->MScale();

    launch(text);
    EXPECT_EQ(manager_->targetIndex, 6);
    EXPECT_EQ(manager_->baoXiangIndex, 3);
    EXPECT_EQ(manager_->tongGuanNum, 2);
    EXPECT_FALSE(find("Canvas/BG/TargetPanel")->activeSelf());
    // The block equal to the target is not restored.
    EXPECT_EQ(numbersInPlay(), sorted({rung(2), rung(3), "black"}));
    // A restored block is set on the board at half its own size, whatever height was saved; the
    // coin further down keeps its saved 0.75.
    for (const auto& ref : manager_->CenterBlockList())
        EXPECT_FLOAT_EQ(ref->transform().position().y, ref->transform().localScale().y * 0.5f);
    // The block was placed at 0.0625 but saved as "0.062", so the rounded value is what comes
    // back.
    EXPECT_FLOAT_EQ(manager_->CenterBlockList()[0]->transform().position().x, 0.062f);
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    const auto* restored = manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>();
    EXPECT_EQ(restored->MNUm(), shootNum);
    EXPECT_EQ(restored->MScale(), shootScale);
    EXPECT_FLOAT_EQ(restored->transform().position().z, -12.0f);
    SceneObject* coin = find("Center/PlayArea/Coin2");
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->transform().position().y, 0.75f);
    EXPECT_TRUE(manager_->canCreateBaoXiang) << "no chest saved: the chest timer runs";
    // The restored shoot block does not save again.
    store_->setString(Zintar_DataSaveAndLoad::kStoreKey, "marker");
    // Time enough for the restored shoot block to get ready; a save in that time would overwrite
    // the marker.
    seconds(2.0f);
    EXPECT_EQ(stored(), "marker");
}

TEST_F(SavedBoardTest, AChestIsRestoredAndStopsTheChestTimerAndSavingTwiceWritesTheSameText) {
    magnetOff();
    place(rung(1), 1.0f, 1.0f);
    pickUp(manager_->baoXiangPre, "BaoXiang", {-2.0f, 0.5f, 2.0f});
    readyShootBlock();
    const std::string text = stored();
    // Saving again with nothing moved must give the same text, so the save itself must not change
    // the board.
    manager_->DataSaveAndLoad()->ObjectToJson();
    EXPECT_EQ(stored(), text);
    launch(text);
    EXPECT_NE(find("Center/PlayArea/BaoXiang"), nullptr);
    EXPECT_FALSE(manager_->canCreateBaoXiang);
}

TEST_F(SavedBoardTest, AFreshInstallAndAStoredEmptyListBothShowTheTargetScreenAtIndexFour) {
    for (const char* stored : {"", "[]"}) {
        launch(stored);
        EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf()) << stored;
        EXPECT_EQ(manager_->targetIndex, 4);
    }
}

// A stored text that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct CorruptCase {
    const char* name;
    std::string text;
};

class CorruptBoard : public LevelBoardTest, public ::testing::WithParamInterface<CorruptCase> {};

// Wraps a target index and block entries in an otherwise complete board, so that a case is wrong
// only in what it passes in. The target goes in as raw JSON.
std::string board(const std::string& target, const std::string& modeData) {
    return R"({"TargetIndex":)" + target + R"(,"BaoXiangIndex":0,"TongGuanNum":0,"ModeData":[)" + modeData +
           R"(],"CoinData":[],"BaoXiangData":[]})";
}
const std::string kBlock = R"({"PosX":"1","PosY":"0.5","PosZ":"1","Num":"2","ScaleIndex":0,"Type":0})";
const std::string kShoot = R"({"PosX":"0","PosY":"0.5","PosZ":"-12","Num":"2","ScaleIndex":0,"Type":1})";

TEST_P(CorruptBoard, StartsFreshWithAnErrorLineBuildsNothingAndIsOverwrittenByTheNextSave) {
    launch(GetParam().text);
    EXPECT_TRUE(logged("cannot be rebuilt", log::Level::Error));
    EXPECT_TRUE(find("Canvas/BG/TargetPanel")->activeSelf());
    EXPECT_EQ(manager_->targetIndex, 4);
    EXPECT_EQ(find("Center/PlayArea")->childCount(), 0u);
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    EXPECT_TRUE(Zintar_Magnetic::Instance->isMagnetci);
    find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
    // By then the new game's shoot block has become ready and has saved the board over the broken
    // text.
    seconds(2.5f);
    // With exceptions switched off, a broken text gives a discarded value, which is reported by
    // the assertion below together with the text.
    auto saved = readGameData(json::parse(stored(), nullptr, false));
    ASSERT_TRUE(saved) << stored();
    // ValidateGameData returns something only when it finds a fault, so a good board gives an
    // empty result.
    EXPECT_FALSE(Zintar_DataSaveAndLoad::ValidateGameData(*saved, *manager_));
}

// The cases go from texts that do not parse or lack a list to complete boards that break a rule:
// exactly one shoot block, a target index on the ladder, and block numbers that occur on it. 7 is
// not on the ladder, while the 2 used elsewhere is.
INSTANTIATE_TEST_SUITE_P(
    SavedBoard, CorruptBoard,
    ::testing::Values(CorruptCase{"NotJson", "{\"TargetIndex\":4,"}, CorruptCase{"NotAnObject", "[1,2]"},
                      CorruptCase{"NoCoinList", R"({"TargetIndex":4,"BaoXiangIndex":0,"TongGuanNum":0,"ModeData":[]})"},
                      CorruptCase{"NoShootBlock", board("4", kBlock)},
                      CorruptCase{"TwoShootBlocks", board("4", kBlock + "," + kShoot + "," + kShoot)},
                      CorruptCase{"TargetOffTheLadder", board("400", kBlock + "," + kShoot)},
                      CorruptCase{"NegativeTarget", board("-1", kShoot)},
                      CorruptCase{"NumberOffTheLadder",
                                  board("4", R"({"PosX":"1","PosY":"0.5","PosZ":"1","Num":"7","ScaleIndex":0,)"
                                             R"("Type":0},)" +
                                                 kShoot)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedBoardTest, AKillDuringTheCountdownRestoresTheLastReadyBoardAndPlayGoesOn) {
    magnetOff();
    place(rung(2), 0, 0);
    readyShootBlock();
    const std::string text = stored();
    // The countdown and the zone's flag are set directly, as if a block were already over the
    // line. Neither belongs to the saved board, so both must be off after the restart.
    countdown_->StartCountTime();
    zone_->isCountDown = true;
    seconds(1.0f);
    EXPECT_EQ(stored(), text);
    launch(text);
    EXPECT_EQ(numbersInPlay(), (std::vector<std::string>{rung(2)}));
    EXPECT_FALSE(zone_->isCountDown);
    EXPECT_FALSE(countdown_->isCountTime);
    seconds(2.0f);
    EXPECT_TRUE(manager_->canShoot);
    EXPECT_TRUE(manager_->canGameOver);
}

} // namespace
