/*
 * Plays the prop bar, the buy panel, advert rewards and the shop in a running play scene and
 * compares what the screen shows with what the store and the game manager hold. The fixture starts
 * the scene on an in-memory store, swaps the advert service for one that keeps its callbacks, and
 * then presses buttons by their scene path. A prop's count is read back from the panel, the stored
 * "<name>Num" key and the badge text, so the three can be checked against each other. Tests that
 * need stored counts or a clean scene call launch again, which replaces the one SetUp started.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/play_board_fixture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_ShopPanel.hpp"
#include "screens/Zintar_i18nMgr.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

using namespace platform;
using namespace zintar;

namespace {

constexpr const char* kBar = "Canvas/BG/DaoJu";
constexpr const char* kBuy = "Canvas/BG/DaoJu/DaoJuBuyPanel";

// An advert that answers when the test says: every request's callbacks are kept.
class HeldVideos : public pomeru::PomeruSDKBase {
public:
    struct Request {
        std::function<void()> success, fail;
    };
    // Points at the fixture's list, because the SDK manager takes ownership of this object and the
    // test still has to reach the callbacks afterwards.
    std::vector<Request>* requests = nullptr;
    void showRewardVideo(std::function<void()> success, std::function<void()> fail) override {
        requests->push_back({std::move(success), std::move(fail)});
    }
};

class InventoryTest : public board_test::PlayBoardTest {
protected:
    void SetUp() override { launch(); }

    // Starts the scene, with `stored` filling the store beforehand, then installs the held
    // adverts. It can be called again within one test: bar_ is fetched anew, while videos_ keeps
    // its earlier requests, so indices go on counting.
    void launch(const std::function<void(MemoryStore&)>& stored = {}) {
        startPlayScene(stored);
        // A failed ASSERT inside startPlayScene leaves just that function, so the failure has to
        // be asked for here before the panel is used.
        if (HasFatalFailure()) return;
        bar_ = Zintar_DaoJuPanel::Instance;
        ASSERT_NE(bar_, nullptr);
        magnetOff();
        auto held = std::make_unique<HeldVideos>();
        held->requests = &videos_;
        pomeru::PomeruSDKManager::GetInstance()->sdk = std::move(held);
        // Messages from starting the scene are dropped, so a later look at the log finds what the
        // test itself caused.
        log::clearRecent();
    }

    // Invokes the button's handler directly, with no pointer input, so the hidden check is what
    // stops a test from pressing something a player could not see. A failed ASSERT ends this
    // helper but not the calling test.
    void click(std::string_view path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
        o->getComponent<Button>()->onClick.invoke();
    }
    std::string text(std::string_view path) const { return find(path)->getComponent<Text>()->text(); }
    bool shown(std::string_view path) const { return find(path)->activeInHierarchy(); }
    // Builds the path of a prop's button or of something below it: item("Bomb",
    // "InfoImage/numText") gives "Canvas/BG/DaoJu/Bomb/DaoJuButton/InfoImage/numText".
    std::string item(std::string_view prop, std::string_view child = "") const {
        std::string path = std::string(kBar) + "/" + std::string(prop) + "/DaoJuButton";
        if (!child.empty()) path += "/" + std::string(child);
        return path;
    }
    int gold() const { return Zintar_CoinPanel::Instance->GoldCount(); }
    // Sets the panel's count and the stored one to the same number, so a refused purchase can be
    // checked on both: starting from 199, each must still read 199.
    void setGold(int value) {
        Zintar_CoinPanel::Instance->SetGoldCount(value);
        store_->setInt("Key_Gold", value);
    }
    // Looks for a toast by component type below the background, so neither its object name nor its
    // wording matters.
    bool toastShown() const {
        std::vector<pomeru::PomeruSDK_ShowToastBase*> toasts;
        find("Canvas/BG")->getComponentsInChildren<pomeru::PomeruSDK_ShowToastBase>(toasts);
        return !toasts.empty();
    }
    // The target screen confirmed and the layout cleared; the first shoot block still appearing.
    void confirm() {
        click("Canvas/BG/TargetPanel/BG/ConfirmButton");
        frames(2);
        ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    }
    // Gives the block up to 600 frames to appear, then fails instead of looping for ever.
    void untilReady() {
        for (int i = 0; i < 600 && !manager_->ShootBlockReady(); ++i) frames(1);
        ASSERT_TRUE(manager_->ShootBlockReady());
    }
    // A press and release of the shoot control.
    void tapShootControl() {
        auto& input = app_->world().require<Input>();
        const Vec2 at = find("Canvas/BG/ShootButton")->getComponent<RectLayout>()->screenCenter();
        // Unlike click, this goes through the input system at the control's place on screen. The
        // frame between press and release lets the game see them as two separate events.
        input.injectPointerDown(at);
        frames(1);
        input.injectPointerUp(at);
        frames(1);
    }
    // A shot shows as the manager holding a different controller than before. The old pointer is
    // compared and not dereferenced, so it may already be gone; a null one counts as not fired.
    bool fired(const Zintar_ShootBlockController* shooter) const {
        return shooter && manager_->ShootBlockCtr() != shooter;
    }

    Zintar_DaoJuPanel* bar_ = nullptr;
    std::vector<HeldVideos::Request> videos_;
};

TEST_F(InventoryTest, AFreshStoreShowsFourBuyBadgesAndTheBuyPanelOffersTheTablesPrices) {
    for (const Zintar_DaoJuInfo& info : kDaoJuTable) {
        SCOPED_TRACE(std::string(info.name));
        // The default of -1 tells a missing key from a stored zero.
        EXPECT_EQ(store_->getInt(std::string(info.name) + "Num", -1), -1) << "nothing stored";
        EXPECT_TRUE(shown(item(info.name, "GetImage")));
        EXPECT_FALSE(shown(item(info.name, "InfoImage")));
        click(item(info.name));
        ASSERT_TRUE(shown(kBuy));
        EXPECT_EQ(text(std::string(kBuy) + "/CostText3"), std::to_string(info.price3));
        EXPECT_EQ(text(std::string(kBuy) + "/CostText1"), std::to_string(info.price1));
        EXPECT_EQ(text(std::string(kBuy) + "/NameText"), Zintar_i18nMgr::getLabel(info.titleKey, {}));
        // The comparison above would also pass if both sides merely gave back the key, so the text
        // must differ from it.
        EXPECT_NE(text(std::string(kBuy) + "/NameText"), info.titleKey) << "the label table has the key";
        EXPECT_EQ(find(std::string(kBuy) + "/DaoJuImage")->getComponent<Image>()->sprite(), info.buySprite);
        EXPECT_EQ(manager_->CurrentDaoju(), nullptr) << "nothing armed";
        // The panel has to be closed before the next prop, or the check that a click opens it
        // would prove nothing.
        click(std::string(kBuy) + "/CloseButton");
        EXPECT_FALSE(shown(kBuy));
    }
    EXPECT_EQ(bar_->GetBigSprite("Coin"), std::string(kCoinSprite));
    EXPECT_EQ(bar_->GetSmallSprite("Coin"), std::nullopt);
}

TEST_F(InventoryTest, StoredCountsThatAreNegativeOrNoIntegersReadAsZeroAndBigOnesShowCapped) {
    // SetUp has already started a scene on an empty store; this second start reads the counts
    // seeded here. The float 2.5 must read as 0, not be cut to 2.
    launch([](MemoryStore& s) {
        s.setInt("BallNum", -3);
        s.setString("MagnetNum", "lots");
        s.setFloat("LaBaNum", 2.5f);
        s.setInt("BombNum", 1500);
    });
    EXPECT_EQ(bar_->DaoJuNum("Ball"), 0);
    EXPECT_EQ(bar_->DaoJuNum("Magnet"), 0);
    EXPECT_EQ(bar_->DaoJuNum("LaBa"), 0);
    EXPECT_EQ(bar_->DaoJuNum("Bomb"), 1500);
    // The cap is for display: the count stays 1500 while the badge shows "999+".
    EXPECT_EQ(text(item("Bomb", "InfoImage/numText")), "999+");
    EXPECT_TRUE(shown(item("Ball", "GetImage")));
}

TEST_F(InventoryTest, AddAndSubRefuseUnknownNamesAndCountsBelowOneAndNeverLeaveTheRange) {
    struct Case {
        const char* name;
        bool add;
        int num;
        int before;
        int after;
    };
    // Taking 5 from 2 is accepted and stops at 0 instead of giving -3, and adding INT_MAX to 7
    // stops at INT_MAX instead of overflowing. Adding -2 must not subtract, nor subtracting -2
    // add. "ball" is an unknown name because case counts.
    const Case cases[] = {
        {"Coin", true, 5, 0, 0},
        {"Ball", true, 0, 2, 2},
        {"Ball", true, -2, 2, 2},
        {"Ball", false, -2, 2, 2},
        {"Ball", false, 0, 2, 2},
        {"Ball", false, 5, 2, 0},
        {"Ball", true, INT_MAX, 7, INT_MAX},
        {"ball", true, 1, 0, 0},
        {"Bomb", true, 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.add ? " +" : " -") + std::to_string(c.num));
        // Unknown names have no item to prepare; their count is expected to read 0 before and
        // after.
        if (Zintar_DaoJuItem* target = bar_->Item(c.name)) target->SetMNum(c.before);
        // Cleared after the starting count is set, so an "ignored" message can come from this call
        // alone.
        log::clearRecent();
        if (c.add) {
            bar_->AddDaoJuNum(c.name, c.num);
        } else {
            bar_->SubDaoJuNum(c.name, c.num);
        }
        EXPECT_EQ(bar_->DaoJuNum(c.name), c.after);
        // Taking more than is held does not count as a refusal; an unknown name or a number below
        // one does.
        const bool refused = !bar_->Item(c.name) || c.num <= 0;
        EXPECT_EQ(logged("ignored"), refused);
        if (!refused) {
            EXPECT_EQ(store_->getInt(std::string(c.name) + "Num", -1), c.after);
        }
    }
    EXPECT_FALSE(store_->hasKey("CoinNum"));
}

// Prices come from the table: a pack at exactly its price leaves 0, a coin short shows the toast and the panel stays,
// and a price text changed on screen changes no charge.
TEST_F(InventoryTest, BuyingChargesTheTablesPriceArmsTheBoughtPropAndAShortBalanceOnlyShowsTheToast) {
    struct Case {
        const char* prop;
        const char* button;
        int coins;
        const char* shownPrice;
        int goldAfter;
        int countAfter;
    };
    // The Ball pair brackets its single price: 250 leaves 50, so the charge is 200, and 199 is one
    // short. In the last two rows the text on screen says "1", yet Ball still costs 200 and 240
    // coins still do not buy three Bombs.
    const Case cases[] = {
        {"LaBa", "Buy3", 180, nullptr, 0, 3}, {"Ball", "Buy1", 199, nullptr, 199, 0},
        {"Bomb", "Buy1", 100, nullptr, 0, 1}, {"Magnet", "Buy3", 499, nullptr, 499, 0},
        {"Ball", "Buy1", 250, "1", 50, 1},    {"Bomb", "Buy3", 240, "1", 240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + " " + c.button + " with " + std::to_string(c.coins));
        // A fresh scene for each case, so that counts, an armed prop or a toast from the case
        // before cannot decide this one.
        launch();
        confirm();
        setGold(c.coins);
        click(item(c.prop));
        ASSERT_TRUE(shown(kBuy));
        const std::string costText =
            std::string(kBuy) + (std::string(c.button) == "Buy3" ? "/CostText3" : "/CostText1");
        // Changed after the panel has opened, since opening it writes the table's prices into
        // these texts.
        if (c.shownPrice) find(costText)->getComponent<Text>()->setText(c.shownPrice);
        click(std::string(kBuy) + "/" + c.button);
        frames(1);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(store_->getInt("Key_Gold", -1), c.goldAfter);
        EXPECT_EQ(bar_->DaoJuNum(c.prop), c.countAfter);
        // Every case starts with none of the prop, so a count above zero afterwards means the
        // purchase went through.
        const bool bought = c.countAfter > 0;
        EXPECT_EQ(shown(kBuy), !bought);
        EXPECT_EQ(toastShown(), !bought);
        EXPECT_EQ(shown(std::string(kBar) + "/CancelPanel"), bought);
        if (bought) {
            EXPECT_TRUE(shown(item(c.prop, "CancelButton")));
            EXPECT_TRUE(shown(item(c.prop, "InfoImage")));
            // LaBa is armed through the manager's isLaba flag, the other props through
            // CurrentDaoju.
            if (std::string(c.prop) == "LaBa") {
                EXPECT_TRUE(manager_->isLaba);
            } else {
                ASSERT_NE(manager_->CurrentDaoju(), nullptr);
                EXPECT_EQ(manager_->CurrentDaoju()->name(), c.prop);
            }
        }
    }
}

TEST_F(InventoryTest, AVideoGrantsOnePropOncePerShowingOfTheBuyPanelAndAFailureGrantsNothing) {
    confirm();
    click(item("Magnet"));
    click(std::string(kBuy) + "/BuyAD1");
    ASSERT_EQ(videos_.size(), 1u);
    // Pressing the advert button just files a request; the outcome comes when the test calls one
    // of its callbacks. After a failure the panel stays open, so a second request can follow.
    videos_[0].fail();
    EXPECT_EQ(bar_->DaoJuNum("Magnet"), 0);
    EXPECT_TRUE(shown(kBuy));

    click(std::string(kBuy) + "/BuyAD1");
    ASSERT_EQ(videos_.size(), 2u);
    videos_[1].success();
    EXPECT_EQ(bar_->DaoJuNum("Magnet"), 1);
    EXPECT_FALSE(shown(kBuy));
    ASSERT_NE(manager_->CurrentDaoju(), nullptr);
    EXPECT_EQ(manager_->CurrentDaoju()->name(), "Magnet");
    videos_[1].success();
    EXPECT_EQ(bar_->DaoJuNum("Magnet"), 1) << "a second success does nothing";

    // A success of an earlier showing does nothing in the next one.
    click(item("Ball"));
    ASSERT_TRUE(shown(kBuy));
    videos_[1].success();
    // Both counts matter: the late success could wrongly credit Ball, whose panel is open now, or
    // Magnet, which asked for the advert.
    EXPECT_EQ(bar_->DaoJuNum("Ball"), 0);
    EXPECT_EQ(bar_->DaoJuNum("Magnet"), 1);
}

// The cancel paths call the controller only: while the next shoot block appears, a release after a cancel fires
// nothing, and the first release after the block is ready fires it.
TEST_F(InventoryTest, ACancelWhileTheNextBlockAppearsLeavesShootingOffUntilItIsReady) {
    struct Case {
        const char* prop;
        bool panelButton;
    };
    // Crosses the two ways a prop is armed, CurrentDaoju for Ball and isLaba for LaBa, with the
    // two buttons that cancel it.
    const Case cases[] = {{"Ball", false}, {"Ball", true}, {"LaBa", false}, {"LaBa", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + (c.panelButton ? " (cancel panel)" : " (item)"));
        // With two of each in store a click arms the prop; with none it would open the buy panel
        // instead.
        launch([](MemoryStore& s) {
            s.setInt("BallNum", 2);
            s.setInt("LaBaNum", 2);
        });
        confirm();
        // The case rests on the block still appearing here; were it ready already, the first tap
        // below would rightly fire.
        ASSERT_FALSE(manager_->ShootBlockReady());
        click(item(c.prop));
        click(c.panelButton ? std::string(kBar) + "/CancelPanel/bg/CancelButton" : item(c.prop, "CancelButton"));
        EXPECT_FALSE(shown(std::string(kBar) + "/CancelPanel"));
        EXPECT_FALSE(shown(item(c.prop, "CancelButton")));
        EXPECT_EQ(manager_->CurrentDaoju(), nullptr);
        EXPECT_FALSE(manager_->isLaba);
        // Taken before the first tap, so both taps are judged against the same block.
        const Zintar_ShootBlockController* waiting = manager_->ShootBlockCtr();
        tapShootControl();
        EXPECT_FALSE(fired(waiting)) << "the block is still appearing";
        untilReady();
        tapShootControl();
        EXPECT_TRUE(fired(waiting));
        EXPECT_EQ(bar_->DaoJuNum(c.prop), 2) << "a cancelled prop is not used";
    }
}

TEST_F(InventoryTest, EachShopPackGrantsItsContentsOncePerPressAndClosesTheShop) {
    constexpr const char* kShop = "Canvas/BG/ShopPanel";
    EXPECT_FALSE(shown(kShop)) << "nothing opens the shop";
    struct Case {
        const char* button;
        bool more;
        int props;
        int coins;
    };
    // `props` is granted of every prop in the table, so the first pack gives four of each and the
    // second two of each plus 2000 coins. `more` marks packs that stay hidden until the "more"
    // button is pressed.
    const Case cases[] = {{"BG/liBaoButton01", false, 4, 0},
                          {"BG/liBaoButton02", false, 2, 2000},
                          {"BG/CoinPack01/buyCoinButton01", true, 0, 500},
                          {"BG/CoinPack02/buyCoinButton02", true, 0, 3000},
                          {"BG/CoinPack03/buyCoinButton03", true, 0, 7000},
                          {"BG/CoinPack04/buyCoinButton04", true, 0, 37500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The scene is not restarted between packs, so results are measured from the state before
        // each press. Ball's count can stand for all props because they start equal and grow
        // together: 0, then 4, then 6.
        const int goldBefore = gold();
        const int ballsBefore = bar_->DaoJuNum("Ball");
        find(kShop)->setActive(true);
        frames(1);
        EXPECT_FALSE(shown(std::string(kShop) + "/BG/CoinPack01"));
        if (c.more) {
            click(std::string(kShop) + "/BG/MoreBUtton");
            EXPECT_FALSE(shown(std::string(kShop) + "/BG/MoreBUtton"));
        }
        click(std::string(kShop) + "/" + c.button);
        EXPECT_FALSE(shown(kShop));
        EXPECT_EQ(gold(), goldBefore + c.coins);
        for (const Zintar_DaoJuInfo& info : kDaoJuTable)
            EXPECT_EQ(bar_->DaoJuNum(info.name), ballsBefore + c.props) << info.name;
        // The shop's close button: packs folded away again, "more" back.
        if (c.more) {
            // Buying has closed the shop, and click refuses hidden buttons, so it is opened again
            // to reach the close button.
            find(kShop)->setActive(true);
            click(std::string(kShop) + "/BG/CloseButton");
            EXPECT_FALSE(shown(kShop));
            find(kShop)->setActive(true);
            EXPECT_TRUE(shown(std::string(kShop) + "/BG/MoreBUtton"));
            EXPECT_FALSE(shown(std::string(kShop) + "/BG/CoinPack01"));
            // Left hidden, as the next pack expects to open it itself.
            find(kShop)->setActive(false);
        }
    }
}

} // namespace
