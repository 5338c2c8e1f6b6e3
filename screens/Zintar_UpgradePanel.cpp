/*
 * Pays the coin bonus of a new level and then offers one of two rewards for a video, in turn.
 * InitPanel shows the level and starts the coins after a delay; when they have landed, payBonus
 * pays and the button to continue appears. ClickGet then opens the block offer or the chest offer.
 * Both offers share a base that ties a video's success to its showing, and they give control back
 * to the score panel through HandBack. The stored paid level is what keeps a bonus from being paid
 * twice.
 */
#include "screens/Zintar_UpgradePanel.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ScorePanel.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_RewardPanel.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

namespace zintar {

using namespace reward_screens;
using pomeru::PomeruSDK_StorageMgr;
using pomeru::PomeruSDKTimer;

namespace {

// Holds just the level paid last, so callers compare for equality; 0 is the default when nothing
// is stored.
int paidLevel() {
    return PomeruSDK_StorageMgr::GetInstance().GetInt(Zintar_ScorePanel::kUpgradeCoinLevelKey, 0);
}

// Gives an empty Ref when either the object or its component is missing; the users of the result
// test for that.
template <typename T> Ref<T> componentAtPath(World& world, std::string_view path) {
    SceneObject* found = world.find(path);
    return Ref<T>(found ? found->getComponent<T>() : nullptr);
}

} // namespace

// Upgrade panel.

void Zintar_UpgradePanel::settings(SettingsVisitor& s) {
    s("gold", gold);
    s("coinAnimaParent", coinAnimaParent);
    s("getButton", getButton);
    s("LevelText", LevelText);
    s("CoinText", CoinText);
    s("UpgradeModelPanel", UpgradeModelPanel);
    s("UpgradeBaoXiangPanel", UpgradeBaoXiangPanel);
}

void Zintar_UpgradePanel::describe(nlohmann::json& node) const {
    node["mLevel"] = mLevel;
    node["mCoin"] = mCoin;
    node["isShowModelPanel"] = isShowModelPanel;
    node["paidLevel"] = PaidLevel();
}

int Zintar_UpgradePanel::CoinsFor(int level) {
    // Level 4 gives 40 and level 5 gives 50; from level 6 on the cap applies without a
    // multiplication, so a large level cannot overflow.
    return level < kMaxCoins / kCoinsPerLevel + 1 ? kCoinsPerLevel * level : kMaxCoins;
}

int Zintar_UpgradePanel::PaidLevel() const {
    return paidLevel();
}

void Zintar_UpgradePanel::onCreate() {
    ensureCreated();
}

// Runs from onCreate or from InitPanel, whichever comes first. The flag keeps the click listener
// single: with two of them one press would run ClickGet twice and use up both offers' turns.
void Zintar_UpgradePanel::ensureCreated() {
    if (created_) return;
    created_ = true;
    SceneObject& self = object();
    if (!getButton) getButton = Child<Button>(self, "GetButton");
    if (!LevelText) LevelText = Child<Text>(self, "LevelText");
    if (!CoinText) CoinText = Child<Text>(self, "CoinText");
    if (!coinAnimaParent) coinAnimaParent = self.findInDescendants("CoinAnimaParent");
    if (!UpgradeModelPanel) UpgradeModelPanel = componentAtPath<Zintar_UpgradeModelPanel>(world(), kModelPanelPath);
    if (!UpgradeBaoXiangPanel)
        UpgradeBaoXiangPanel = componentAtPath<Zintar_UpgradeBaoXiangPanel>(world(), kBaoXiangPanelPath);
    coins.Build(self, gold, coinAnimaParent);
    Ref<Zintar_UpgradePanel> ref(this);
    if (Button* b = getButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickGet();
        });
}

void Zintar_UpgradePanel::InitPanel(int level) {
    ensureCreated();
    mLevel = level;
    SetText(LevelText, std::to_string(level));
    mCoin = CoinsFor(level);
    SetText(CoinText, "+" + std::to_string(mCoin));
    // Hidden until the bonus has landed, because the payment happens in the burst's callback and
    // the player should not go on before it.
    if (Button* b = getButton.get()) b->object().setActive(false);
    PlaySound("tongGuang1_Level");
    // The test for a level above 0 is needed because an empty store also reads as 0. With 4
    // stored, opening for level 4 hides the coin text and shows the button at once, while level 5
    // goes on to fly its 50 coins.
    if (level > 0 && PaidLevel() == level) {
        log::info("Zintar_UpgradePanel: the bonus of level {} has been paid", level);
        if (Text* text = CoinText.get()) text->object().setActive(false);
        if (Button* b = getButton.get()) b->object().setActive(true);
        return;
    }
    if (Text* text = CoinText.get()) text->object().setActive(true);
    Ref<Zintar_UpgradePanel> ref(this);
    // Copied now, so that another InitPanel, which overwrites mCoin, does not change what this
    // burst pays.
    const int amount = mCoin;
    // Bound to the screen: a hide before the coins start leaves the bonus for the next opening.
    PomeruSDKTimer::Once(
        kBurstDelay,
        [ref, level, amount] {
            if (!ref) return;
            ref->coins.Burst([ref, level, amount] {
                // Paid before the Ref is tested: once the coins are flying, the bonus no longer
                // depends on the screen. Only the button needs the screen to be still open and on
                // the same level.
                payBonus(level, amount);
                if (ref && ref->mLevel == level && ref->object().activeInHierarchy()) {
                    if (Button* b = ref->getButton.get()) b->object().setActive(true);
                }
            });
        },
        &object());
}

// Checks the stored level again because two openings for one level can both start a burst before
// either has paid; the later one then pays nothing. The level is stored only if PayCoins succeeds,
// so a failed payment can be tried at the next opening.
void Zintar_UpgradePanel::payBonus(int level, int amount) {
    if (paidLevel() == level) {
        log::info("Zintar_UpgradePanel: the bonus of level {} has been paid; these coins pay nothing", level);
        return;
    }
    // The coins and the level paid are stored in the same frame.
    if (PayCoins("levelBonus", amount))
        PomeruSDK_StorageMgr::GetInstance().SetInt(Zintar_ScorePanel::kUpgradeCoinLevelKey, level);
}

void Zintar_UpgradePanel::ClickGet() {
    HideOverlay(object(), true);
    if (isShowModelPanel) {
        if (Zintar_UpgradeModelPanel* offer = UpgradeModelPanel.get()) {
            offer->object().setActive(true);
            offer->InitPanel();
        } else {
            log::error("Zintar_UpgradePanel: no reward-block offer '{}'", kModelPanelPath);
        }
    } else {
        if (Zintar_UpgradeBaoXiangPanel* offer = UpgradeBaoXiangPanel.get()) {
            offer->object().setActive(true);
            offer->InitPanel();
        } else {
            log::error("Zintar_UpgradePanel: no reward-chest offer '{}'", kBaoXiangPanelPath);
        }
    }
    // The turn passes even when the offer's screen was not found, so the next level-up tries the
    // other one.
    isShowModelPanel = !isShowModelPanel;
}

// Offers.

void Zintar_UpgradeOffer::settings(SettingsVisitor& s) {
    s("GetButton", GetButton);
    s("NoButton", NoButton);
}

void Zintar_UpgradeOffer::onCreate() {
    ensureCreated();
}

// Each offer's onCreate overrides the base version and calls this itself; without that call the
// buttons would have no listeners. The flag keeps the listeners from being added twice.
void Zintar_UpgradeOffer::ensureCreated() {
    if (created_) return;
    created_ = true;
    SceneObject& self = object();
    if (!GetButton) GetButton = Child<Button>(self, "GetButton");
    if (!NoButton) NoButton = Child<Button>(self, "NoButton");
    Ref<Zintar_UpgradeOffer> ref(this);
    if (Button* b = GetButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickGet();
        });
    if (Button* b = NoButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickNo();
        });
}

void Zintar_UpgradeOffer::ClickGet() {
    // After a claim in this showing a further press asks for no video.
    if (guard_.Claimed()) return;
    const std::uint64_t showing = guard_.Showing();
    Ref<Zintar_UpgradeOffer> ref(this);
    RequestVideo(name(), [ref, showing] {
        if (!ref || !ref->guard_.Take(showing, ref->name(), "a video's success")) return;
        ref->accepted();
    });
}

void Zintar_UpgradeOffer::ClickNo() {
    // A press that arrives when the offer is already closed must not hand back to the score panel
    // a second time.
    if (!object().activeInHierarchy()) return;
    HandBack();
    object().setActive(false);
}

void Zintar_UpgradeOffer::HandBack() {
    Zintar_ScorePanel* score = Zintar_ScorePanel::Instance;
    if (!score) {
        log::warn("Zintar_UpgradeOffer: no score panel to hand back to");
        return;
    }
    score->isAddLevel = true;
    score->ShowLevel(true);
}

void Zintar_UpgradeModelPanel::settings(SettingsVisitor& s) {
    Zintar_UpgradeOffer::settings(s);
    s("Model", Model);
}

void Zintar_UpgradeModelPanel::onCreate() {
    ensureCreated();
    if (!Model) Model = Child<Zintar_ShowModel>(object(), "Model");
}

void Zintar_UpgradeModelPanel::InitPanel() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // Without a game manager there is no block number to show, and the preview stays as it is.
    if (!manager) return;
    const std::string num = manager->GetLevelRewardBlock();
    if (Zintar_ShowModel* model = Model.get()) model->SetTextureAndNum(num);
}

// The offer hands back and closes even when there is no manager to replace the block, so the
// player is not left on this screen. It closes plainly, without the chest offer's HideOverlay, as
// no further screen is opened from here.
void Zintar_UpgradeModelPanel::accepted() {
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->ReplaceShootBlockByLevel();
    HandBack();
    object().setActive(false);
}

void Zintar_UpgradeBaoXiangPanel::settings(SettingsVisitor& s) {
    Zintar_UpgradeOffer::settings(s);
    s("RewardPanel", RewardPanel);
}

void Zintar_UpgradeBaoXiangPanel::onCreate() {
    ensureCreated();
    if (!RewardPanel) RewardPanel = componentAtPath<Zintar_RewardPanel>(world(), kRewardPanelPath);
}

void Zintar_UpgradeBaoXiangPanel::accepted() {
    // The chest screen takes over: the board stays frozen.
    HideOverlay(object(), true);
    HandBack();
    if (Zintar_RewardPanel* chest = RewardPanel.get()) {
        // The level-reward mode is set before the screen is switched on, so it is already in place
        // when the chest appears.
        chest->LevelRewardInit();
        chest->object().setActive(true);
    } else {
        log::error("Zintar_UpgradeBaoXiangPanel: no chest reward screen '{}'", kRewardPanelPath);
    }
}

} // namespace zintar
