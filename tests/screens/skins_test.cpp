/*
 * Drives the skin shop of the play scene from stored data to what the player sees, then tests the
 * parsing rules underneath on their own. Scene tests fill the store before start-up, press
 * widgets, and read the result back from active pictures, the wallet and the stored keys. The
 * order is fixed: start() loads the scene and clears the target screen, open() then shows the shop
 * and sets the panel pointer, and clicks follow. The board tests also wait for blocks to exist,
 * because a chosen skin reaches them when the shop closes. The SkinData tests need no scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Zintar_DeadArea.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_SkinData.hpp"
#include "board/play_board_fixture.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_GameOverPanel.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "screens/Zintar_SkinPanel.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

namespace {

using namespace board_test;

constexpr const char* kPanel = "Canvas/BG/SkinPanel";
constexpr const char* kPopUp = "Canvas/BG/SkinPopPanel";
constexpr const char* kReceiver = "androidReceiverObj";

// The shipped play scene with the skin screen opened by its button.
class SkinsTest : public PlayBoardTest {
protected:
    // Seeds the store before the scene reads it. The fill callback runs after the gold is written,
    // so a test may override that as well. The ASSERT at the end leaves this helper and not the
    // test that called it, as in click() and open().
    void start(int gold, const std::function<void(MemoryStore&)>& fill = {}) {
        startPlayScene([&](MemoryStore& store) {
            store.setInt("Key_Gold", gold);
            if (fill) fill(store);
        });
        host_->returns("callPay", std::string());
        // The target screen of a first start lies over the board and its buttons.
        find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke();
        seconds(0.5f); // shrunk away
        ASSERT_FALSE(find("Canvas/BG/TargetPanel")->activeSelf());
    }
    // A pointer click at the widget's centre through the real hit test, then a frame.
    void click(std::string_view path) {
        // Finds the widget again on each call, so no pointer from an earlier scene is used. The
        // press lands on whatever is topmost at that point, which is why start() has to remove the
        // target screen before the skin button can be reached.
        SceneObject* object = find(path);
        ASSERT_NE(object, nullptr) << path;
        auto* layout = object->getComponent<RectLayout>();
        ASSERT_NE(layout, nullptr) << path;
        Input& input = app_->world().require<UiSystem>().input();
        const Vec2 centre = layout->screenCenter();
        // Down and up are both queued before the single frame runs, so one click costs one frame.
        // Animations it starts need extra seconds() afterwards.
        input.injectPointerDown(centre);
        input.injectPointerUp(centre);
        frames(1);
    }
    // Needs start() first. The panel pointer belongs to the scene now running, so a test that
    // starts the scene again must call this again before using it.
    void open() {
        click("Canvas/BG/SkinButton");
        ASSERT_TRUE(find(kPanel)->activeInHierarchy());
        panel_ = find(kPanel)->getComponent<Zintar_SkinPanel>();
    }
    // Each item's state as its pictures show it: "0" padlocked, "1" owned, "2" selected.
    std::vector<std::string> shown() const {
        std::vector<std::string> states;
        for (int id = 1; id <= 5; ++id) {
            SceneObject* item = find(std::string(kPanel) + "/BG/ItemParent/" + std::to_string(id));
            const bool lock = item->find("LockImage")->activeSelf();
            const bool normal = item->find("NormalItem")->activeSelf();
            const bool select = item->find("SelectImage")->activeSelf();
            // The three flags add up as integers: 0 means no picture is on and 2 or 3 means they
            // overlap. The check is needed because the next line would quietly report "2" for an
            // item with no picture at all.
            EXPECT_EQ(lock + normal + select, 1) << "item " << id << " shows one state";
            states.push_back(lock ? "0" : normal ? "1" : "2");
        }
        return states;
    }
    // Reads the mark's own active flag, so a mark under a hidden NormalItem would still be listed.
    std::vector<int> newMarks() const {
        std::vector<int> marked;
        for (int id = 1; id <= 5; ++id) {
            SceneObject* item = find(std::string(kPanel) + "/BG/ItemParent/" + std::to_string(id));
            if (item->find("NormalItem/new")->activeSelf()) marked.push_back(id);
        }
        return marked;
    }
    std::string price() const {
        return find(std::string(kPanel) + "/BG/UnlockButton/PriceText")->getComponent<Text>()->text();
    }
    int gold() const { return Zintar_CoinPanel::Instance->GoldCount(); }
    // Looks at direct children only, so the parent passed in matters: the "no new skin" toast sits
    // under the skin panel, while the "no coin" toast sits under Canvas/BG. Toasts already on
    // their way out are skipped.
    std::vector<std::string> toasts(std::string_view under) const {
        std::vector<std::string> texts;
        for (const auto& child : find(under)->children()) {
            auto* toast = child->getComponent<pomeru::PomeruSDK_ShowToastBase>();
            if (toast && child->activeSelf() && !child->isDestroying() && toast->txt)
                texts.push_back(toast->txt->text());
        }
        return texts;
    }
    // Picks which of the two expected toast texts applies, so the tests do not depend on the
    // language the scene starts in.
    bool english() const { return manager_->Language() == "en"; }
    // Queues the host's reply to the video request and runs two frames so that it is delivered.
    // Call it after the press that asks for the video.
    void videoAnswers(bool watched) {
        host_->sendLater(kReceiver, watched ? R"({"code":2200,"flag":1})" : R"({"code":2200,"flag":0})");
        frames(2);
    }
    // The skin child shown on a block (the one active child named by a skin id).
    static std::vector<std::string> skinsShown(const SceneObject& block) {
        // Skin children are recognised by their one-character names, which leaves out children
        // such as LineEffect. A block wearing two skins by mistake returns two names, so comparing
        // with a one-element list also proves that the old skin was hidden.
        std::vector<std::string> shownSkins;
        for (const auto& child : block.children())
            if (child->activeSelf() && child->name().size() == 1) shownSkins.push_back(child->name());
        return shownSkins;
    }

    // Null until open() has run.
    Zintar_SkinPanel* panel_ = nullptr;
};

TEST_F(SkinsTest, AFreshStoreShowsSkinOneInUseTheOthersPadlockedAndStoresNothingUntilAChange) {
    start(0);
    open();
    EXPECT_EQ(shown(), (std::vector<std::string>{"2", "0", "0", "0", "0"}));
    EXPECT_EQ(price(), "150");
    EXPECT_EQ(panel_->skinState, "2,0,0,0,0,");
    EXPECT_TRUE(find(std::string(kPanel) + "/BG/ItemParent/1/SelectImage/SkinEffect")->activeSelf());
    // Showing the screen must not write the default state back, so a missing key still means that
    // nothing has been changed.
    EXPECT_FALSE(store_->hasKey("Zintar_SkinState"));
    EXPECT_FALSE(logged("repaired")) << "an empty store is the normal start";

    // A locked item ignores the press; the owned one is selected and stored.
    click(std::string(kPanel) + "/BG/ItemParent/4");
    EXPECT_EQ(shown()[3], "0");
    EXPECT_FALSE(store_->hasKey("Zintar_SkinState"));
    // Item 1 is already in use, yet pressing it still writes both the state and the id. The
    // damaged-data test relies on this to force a save.
    click(std::string(kPanel) + "/BG/ItemParent/1");
    EXPECT_EQ(store_->getString("Zintar_SkinState"), "2,0,0,0,0,");
    EXPECT_EQ(store_->getInt("Zintar_SkinID"), 1);
}

TEST_F(SkinsTest, UnlocksClimbThePriceLadderOpenThePopUpAndTheLastPriceStays) {
    // The four unlocks cost 150 + 500 + 1000 + 1800 = 3450, which leaves 16550. The fifth press
    // could therefore pay 3000, so unchanged coins prove that it was refused for want of a skin
    // and not of money.
    start(20000);
    open();
    int coins = gold();
    // Holds skin 1 and the skins from earlier rounds. The new id is added only at the end of a
    // round, so its size equals the number of "1" states: in round one, the new skin is the single
    // "1" and the list is {1}, because skin 1 itself shows "2".
    std::vector<int> owned{1};
    const std::pair<int, const char*> ladder[] = {{150, "500"}, {500, "1000"}, {1000, "1800"}, {1800, "3000"}};
    for (const auto& [cost, next] : ladder) {
        SCOPED_TRACE(cost);
        click(std::string(kPanel) + "/BG/UnlockButton");
        EXPECT_EQ(gold(), coins - cost);
        coins = gold();
        const std::vector<std::string> states = shown();
        EXPECT_EQ(std::count(states.begin(), states.end(), "1"), static_cast<long>(owned.size()));
        EXPECT_EQ(states[0], "2") << "the unlock does not change the skin in use";

        // The pop-up shows the new skin on its own preview.
        ASSERT_TRUE(find(kPopUp)->activeSelf());
        auto* pop = find(kPopUp)->getComponent<Zintar_SkinPopPanel>();
        // The test assumes no order of unlocking. It takes the id from the pop-up and checks the
        // item list, the preview, the mark and the store against it.
        const int id = pop->mSkinId;
        EXPECT_EQ(states[static_cast<std::size_t>(id - 1)], "1");
        auto* preview = find(std::string(kPopUp) + "/BG/SkinModel")->getComponent<Zintar_ShowModel>();
        EXPECT_EQ(preview->mSkinID, id);
        EXPECT_EQ(skinsShown(*find("SkinPreview/Block")), std::vector<std::string>{std::to_string(id)});
        EXPECT_TRUE(find("SkinPreview")->activeSelf()) << "the preview's camera runs while the pop-up shows";
        // One id is expected even in later rounds, so each unlock must clear the mark of the skin
        // before it.
        EXPECT_EQ(newMarks(), std::vector<int>{id});
        EXPECT_EQ(store_->getInt("Zintar_NewSkinID"), id);
        owned.push_back(id);

        // Declining keeps skin 1 in use.
        click(std::string(kPopUp) + "/BG/NoButton");
        seconds(0.4f); // shrunk away
        EXPECT_FALSE(find(kPopUp)->activeSelf());
        EXPECT_FALSE(find("SkinPreview")->activeSelf());
        EXPECT_EQ(find(std::string(kPanel) + "/BG/Coins/CoinText")->getComponent<Text>()->text(), std::to_string(coins))
            << "the screen shows the wallet";
        // The default of 1 lets this pass while no id has been stored, since declining need not
        // write one.
        EXPECT_EQ(store_->getInt("Zintar_SkinID", 1), 1);
        EXPECT_EQ(price(), next);
    }
    // The price moves on to 3000 after the fourth unlock although no locked skin is left to buy
    // with it.
    EXPECT_EQ(store_->getString("Zintar_SkinPrice"), "3000");
    EXPECT_EQ(store_->getString("Zintar_SkinState"), "2,1,1,1,1,");

    // All owned: the toast, no coins taken.
    click(std::string(kPanel) + "/BG/UnlockButton");
    EXPECT_EQ(gold(), coins);
    EXPECT_EQ(toasts(kPanel), std::vector<std::string>{english() ? "No new skin" : "暂无新皮肤"});
    EXPECT_FALSE(find(kPopUp)->activeSelf());
    EXPECT_EQ(price(), "3000");
}

TEST_F(SkinsTest, TheLadderTopPriceStays) {
    // Skin 2 is the one locked skin and the gold matches the top price exactly, so the purchase
    // must go through and leave 0. No step lies above 3000, so the price has to stay instead of
    // running off the ladder.
    start(3000, [](MemoryStore& store) {
        store.setString("Zintar_SkinState", "2,0,1,1,1,");
        store.setString("Zintar_SkinPrice", "3000");
    });
    open();
    click(std::string(kPanel) + "/BG/UnlockButton");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(shown()[1], "1");
    EXPECT_EQ(price(), "3000");
    EXPECT_EQ(store_->getString("Zintar_SkinPrice"), "3000");
}

TEST_F(SkinsTest, TooFewCoinsChangeNothing) {
    // One coin short of the first price of 150, the closest balance that must be refused.
    start(149);
    open();
    click(std::string(kPanel) + "/BG/UnlockButton");
    EXPECT_EQ(gold(), 149);
    EXPECT_EQ(shown(), (std::vector<std::string>{"2", "0", "0", "0", "0"}));
    EXPECT_EQ(price(), "150");
    EXPECT_FALSE(find(kPopUp)->activeSelf());
    EXPECT_EQ(toasts("Canvas/BG"), std::vector<std::string>{english() ? "No Coin" : "金币不足"});
    EXPECT_FALSE(store_->hasKey("Zintar_SkinState"));
}

TEST_F(SkinsTest, UsingTheNewSkinInThePopUpSelectsIt) {
    // With four skins owned, the unlock can only pick skin 4, which makes the id below certain. No
    // price is stored, so the first price of 150 applies and the gold just covers it.
    start(150, [](MemoryStore& store) { store.setString("Zintar_SkinState", "2,1,1,0,1,"); });
    open();
    click(std::string(kPanel) + "/BG/UnlockButton");
    ASSERT_TRUE(find(kPopUp)->activeSelf());
    EXPECT_EQ(find(kPopUp)->getComponent<Zintar_SkinPopPanel>()->mSkinId, 4) << "the one locked skin";
    click(std::string(kPopUp) + "/BG/GetButton");
    seconds(0.4f);
    EXPECT_FALSE(find(kPopUp)->activeSelf());
    // Selecting moves the "2" from skin 1 to skin 4 and leaves skin 1 owned, so exactly one skin
    // stays in use.
    EXPECT_EQ(shown(), (std::vector<std::string>{"1", "1", "1", "2", "1"}));
    EXPECT_EQ(store_->getInt("Zintar_SkinID"), 4);
    EXPECT_EQ(store_->getString("Zintar_SkinState"), "1,1,1,2,1,");
    EXPECT_TRUE(find(kPanel)->activeSelf()) << "the skin screen stays open under the pop-up";
    EXPECT_FALSE(manager_->canGameOver) << "closing the pop-up leaves the board frozen under the skin screen";
}

TEST_F(SkinsTest, TheVideoGiftPaysAHundredCoinsOnlyForAWatchedVideo) {
    start(10);
    open();
    click(std::string(kPanel) + "/BG/ADButton");
    // The unwatched video comes first and gets a full three seconds. A late or wrong payment would
    // show up here, or as 210 instead of 110 at the end.
    videoAnswers(false);
    seconds(3);
    EXPECT_EQ(gold(), 10);
    click(std::string(kPanel) + "/BG/ADButton");
    videoAnswers(true);
    seconds(3);
    EXPECT_EQ(gold(), 110);
}

TEST_F(SkinsTest, ThePreviewShowsEachSkinAloneInItsColour) {
    start(0);
    // Turns the pop-up on directly, without an unlock, so the preview can be stepped through skins
    // that are still locked in the store.
    find(kPopUp)->setActive(true);
    frames(1);
    auto* preview = find(std::string(kPopUp) + "/BG/SkinModel")->getComponent<Zintar_ShowModel>();
    const char* colours[] = {"d840b2", "51e710", "1863f6", "fcb20d", "df6f2c"};
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        preview->ShowSkinModel(id);
        const std::string skin = std::to_string(id);
        EXPECT_EQ(skinsShown(*find("SkinPreview/Block")), std::vector<std::string>{skin});
        EXPECT_FALSE(find("SkinPreview/Block/" + skin + "/Quad/QuadMesh")->activeSelf()) << "no number on a skin alone";
        const Color32 want = Zintar_ShowModel::HexToColor(colours[id - 1]);
        // Skin 2 carries its colour on two parts, bottle and liquid, while the other skins carry
        // it on the model itself.
        const std::string body = id == 2 ? "/model/bottle" : "/model";
        const Color32 got(find("SkinPreview/Block/" + skin + body)->getComponent<MeshRenderer>()->material().color);
        // Alpha is forced to 255 before comparing, because the bottle keeps its own transparency.
        // That alpha is checked separately below, and the liquid must match with full alpha.
        EXPECT_EQ((Color32{got.r, got.g, got.b, 255}), want);
        if (id == 2) {
            EXPECT_LT(got.a, 255) << "the bottle stays see-through";
            const Color32 liquid(
                find("SkinPreview/Block/2/model/liquid")->getComponent<MeshRenderer>()->material().color);
            EXPECT_EQ(liquid, want);
        }
    }
}

// The board after the target screen: its opening layout and a ready shoot block.
class SkinBoardTest : public SkinsTest {
protected:
    // Takes the stored skin states and no gold. The two seconds let the opening layout and the
    // shoot block appear; the assertions stop a later loop over an empty list from passing without
    // checking anything.
    void startBoard(const std::string& states) {
        start(0, [&](MemoryStore& store) { store.setString("Zintar_SkinState", states); });
        seconds(2);
        ASSERT_FALSE(manager_->CenterBlockList().empty());
        ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    }
};

TEST_F(SkinBoardTest, ClosingAfterChoosingSkinThreePutsItOnEveryBlockAndOnTheNextOnes) {
    startBoard("2,0,1,0,0,");
    // Kept by reference across the close, so the checks below show that the waiting block itself
    // is given the new skin.
    SceneObject& waiting = manager_->ShootBlockCtr()->object();
    const bool line = waiting.find("LineEffect")->activeSelf();
    open();
    click(std::string(kPanel) + "/BG/ItemParent/3");
    for (const auto& block : manager_->CenterBlockList()) {
        EXPECT_EQ(skinsShown(block->object()), std::vector<std::string>{"1"}) << "the board waits for the close";
    }
    // Invokes the handler directly instead of going through a click at the button's position. The
    // board changes during the close, so the checks wait for it to finish.
    find(std::string(kPanel) + "/BG/CloseButton")->getComponent<Button>()->onClick.invoke();
    seconds(0.4f);
    EXPECT_FALSE(find(kPanel)->activeSelf());
    EXPECT_EQ(manager_->CurrentSkinID(), 3);
    for (const auto& block : manager_->CenterBlockList())
        EXPECT_EQ(skinsShown(block->object()), std::vector<std::string>{"3"});
    EXPECT_EQ(skinsShown(waiting), std::vector<std::string>{"3"});
    EXPECT_EQ(waiting.find("LineEffect")->activeSelf(), line) << "the aiming line keeps its visibility";
    EXPECT_EQ(manager_->ShootBlockCtr()->centerBlockController->skinID, 3);

    // Fires the reskinned block and waits for its successor, which must be created with skin 3 and
    // not with the skin the scene started on.
    manager_->ShootBlock();
    seconds(1.5f);
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    EXPECT_EQ(skinsShown(manager_->ShootBlockCtr()->object()), std::vector<std::string>{"3"});
}

TEST_F(SkinBoardTest, ASkinChangeDuringTheGameOverCountdownStopsIt) {
    startBoard("2,1,0,0,0,");
    // Sets both halves of a running countdown, the panel's timer and the dead area's flag. Closing
    // the shop after a skin change must clear both of them.
    Zintar_GameOverPanel::Instance->StartCountTime();
    Zintar_DeadArea::Instance->isCountDown = true;
    seconds(1);
    open();
    click(std::string(kPanel) + "/BG/ItemParent/2");
    click(std::string(kPanel) + "/BG/CloseButton");
    seconds(1);
    EXPECT_FALSE(Zintar_GameOverPanel::Instance->isCountTime);
    EXPECT_FALSE(Zintar_DeadArea::Instance->isCountDown);
}

// Damaged stored skin data: a log line, a working screen, the repair stored only with the next change, and the
// controller starting on the repaired skin.
TEST_F(SkinsTest, DamagedStoredSkinDataIsRepairedOnTheScreenAndAtTheControllersStart) {
    // One row per kind of damage, with the screen expected from it. In the last row, entries six
    // and seven are dropped and two items claim "2"; the stored id 3 names an owned skin, so it
    // wins and the other two become "1". Id 9 does not exist and id 3 in the row before is locked,
    // so there the item marked "2" stays in use.
    struct Case {
        const char* state;
        const char* price;
        int skinId; // 0: none stored
        std::vector<std::string> shown;
        const char* shownPrice;
    } const cases[] = {
        {"2,0", "150", 0, {"2", "0", "0", "0", "0"}, "150"},
        {"9,x,,", "150", 0, {"2", "0", "0", "0", "0"}, "150"},
        {"1,1,1,1,1,", "1000", 0, {"2", "1", "1", "1", "1"}, "1000"},
        {"2,1,0,0,0,", "abc", 0, {"2", "1", "0", "0", "0"}, "150"},
        {"2,1,0,0,0,", "-3", 0, {"2", "1", "0", "0", "0"}, "150"},
        {"1,2,0,0,0,", "500", 9, {"1", "2", "0", "0", "0"}, "500"},
        {"2,0,0,0,0,", "500", 3, {"2", "0", "0", "0", "0"}, "500"},
        {"2,2,1,0,0,0,0,", "500", 3, {"1", "1", "2", "0", "0"}, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + c.price + " / " + std::to_string(c.skinId));
        // Starts a new scene with a new store for each row, so no repair carries over to the next
        // one.
        start(0, [&](MemoryStore& store) {
            store.setString("Zintar_SkinState", c.state);
            store.setString("Zintar_SkinPrice", c.price);
            // For 0 the key is left out entirely. A stored 0 would be a different case, treated as
            // damage in the SkinData table below.
            if (c.skinId) store.setInt("Zintar_SkinID", c.skinId);
        });
        // Position of the "2" plus one: {"1", "2", ...} gives index 1 and so skin 2. Each row must
        // contain a "2", or this would point past the last item.
        const int inUse = static_cast<int>(std::find(c.shown.begin(), c.shown.end(), "2") - c.shown.begin()) + 1;
        EXPECT_EQ(manager_->CurrentSkinID(), inUse) << "the controller starts on the repaired skin";
        open();
        EXPECT_TRUE(logged("skins:"));
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(price(), c.shownPrice);
        EXPECT_EQ(store_->getString("Zintar_SkinState"), c.state) << "nothing stored before a change";
        EXPECT_EQ(store_->getString("Zintar_SkinPrice"), c.price);
        // Pressing the skin already in use changes nothing on screen but triggers the save, so the
        // repaired text replaces the damaged one.
        click(std::string(kPanel) + "/BG/ItemParent/" + std::to_string(inUse));
        EXPECT_EQ(store_->getString("Zintar_SkinState"), joinSkinStates(c.shown));
        EXPECT_EQ(store_->getInt("Zintar_SkinID"), inUse);
    }
}

TEST(SkinData, StatesAreRepairedPerItemWithOneSkinInUse) {
    // The states a new player starts with: skin 1 owned, the rest locked.
    const std::vector<int> config{1, 0, 0, 0, 0};
    // The id is optional because a missing id is normal, while 0 or -7 is damage. An owned id
    // beats the stored "2": "2,1,0,1,0," with id 4 becomes "1,1,0,2,0," and counts as repaired. A
    // locked id falls back to skin 1, which is taken into use even if its own state was 0. A
    // missing last comma is accepted without a repair.
    struct Case {
        const char* stored;
        std::optional<int> skinId;
        const char* states;
        int inUse;
        bool repaired;
    } const cases[] = {
        {"", std::nullopt, "2,0,0,0,0,", 1, false},
        {"", 1, "2,0,0,0,0,", 1, false},
        {"2,1,0,1,0,", 1, "2,1,0,1,0,", 1, false},
        {"2,1,0,1,0,", 4, "1,1,0,2,0,", 4, true},
        {"", 2, "2,0,0,0,0,", 1, true},
        {"0,0,1,0,0,", std::nullopt, "2,0,1,0,0,", 1, true},
        {"1,0,1,0,0,", 3, "1,0,2,0,0,", 3, true},
        {"0,0,0,0,0,", std::nullopt, "2,0,0,0,0,", 1, true},
        {"2,0,0,0,0,", 0, "2,0,0,0,0,", 1, true},
        {"2,0,0,0,0,", -7, "2,0,0,0,0,", 1, true},
        {"2,0,0,0,0,9,9,", 1, "2,0,0,0,0,", 1, true},
        {"2,0,0,0,0", 1, "2,0,0,0,0,", 1, false},
        {",,,,,", std::nullopt, "2,0,0,0,0,", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const SkinStateReading reading = readSkinStates(c.stored, config, c.skinId);
        EXPECT_EQ(joinSkinStates(reading.states), c.states);
        EXPECT_EQ(reading.inUse, c.inUse);
        EXPECT_EQ(!reading.repairs.empty(), c.repaired);
    }
    // Two skins owned from the start: one of them in use.
    EXPECT_EQ(joinSkinStates(readSkinStates("", {1, 1, 0}, std::nullopt).states), "2,1,0,");
    // None owned from the start: skin 1.
    EXPECT_EQ(joinSkinStates(readSkinStates("", {0, 0}, std::nullopt).states), "2,0,");
}

TEST(SkinData, PricesArePositiveIntegersClimbingTheLadder) {
    // The whole text has to be digits with a value above zero that fits an int. A sign, a space, a
    // decimal point or an overflow gives no value instead of a partly read number.
    for (const char* bad : {"", "abc", "0", "-3", "+5", "1.5", "99999999999", " 150"}) {
        EXPECT_EQ(parsePositiveInt(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(parsePositiveInt("150"), 150);
    const std::vector<int> ladder{500, 1000, 1800, 3000};
    // Returns the step above the given price, which need not be on the ladder itself: 150 gives
    // 500, and 1000 gives 1800 rather than 1000 again. No value means that the caller keeps its
    // price.
    EXPECT_EQ(nextSkinPrice(150, ladder), 500);
    EXPECT_EQ(nextSkinPrice(1000, ladder), 1800);
    EXPECT_EQ(nextSkinPrice(3000, ladder), std::nullopt);
    EXPECT_EQ(nextSkinPrice(150, {}), std::nullopt);
}

TEST(SkinData, HexColoursReadThreeOrFourBytePairs) {
    // Each pair of digits is one channel: d8 is 216, 40 is 64, b2 is 178. Without a fourth pair
    // the colour is opaque; with one, as in the 80 below, alpha is 128.
    EXPECT_EQ(Zintar_ShowModel::HexToColor("#d840b2"), (Color32{216, 64, 178, 255}));
    EXPECT_EQ(Zintar_ShowModel::HexToColor("0x51e710"), (Color32{81, 231, 16, 255}));
    EXPECT_EQ(Zintar_ShowModel::HexToColor("1863f680"), (Color32{24, 99, 246, 128}));
    EXPECT_EQ(Zintar_ShowModel::HexToColor("fcb20d8"), (Color32{252, 178, 13, 255})) << "alpha only from 8 digits";
    // Text that cannot be read gives opaque white.
    EXPECT_EQ(Zintar_ShowModel::HexToColor("zz"), (Color32{255, 255, 255, 255}));
}

} // namespace
