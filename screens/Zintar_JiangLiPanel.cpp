/*
 * Pays one coin reward per showing once two things have happened, in either order: the coin burst
 * has ended and InitPanel has given the amount. Both paths end in pay(), which does nothing until
 * the second arrives. The state sits in a Showing shared with the burst's callback, so hiding the
 * panel drops only the panel's own hold on it. The screen must be shown before InitPanel, because
 * onShow makes the Showing that InitPanel fills.
 */
#include "screens/Zintar_JiangLiPanel.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

using namespace reward_screens;

namespace {
// The second sound of the screen follows its opening sound.
constexpr float kSecondSoundDelay = 0.4f;
} // namespace

void Zintar_JiangLiPanel::settings(SettingsVisitor& s) {
    s("gold", gold);
    s("coinAnimaParent", coinAnimaParent);
    s("okButton", okButton);
    s("rewardText", rewardText);
}

void Zintar_JiangLiPanel::describe(nlohmann::json& node) const {
    node["getCoin"] = getCoin;
    node["mType"] = mType;
    node["paid"] = showing_ && showing_->paid;
}

void Zintar_JiangLiPanel::onCreate() {
    ensureCreated();
}

void Zintar_JiangLiPanel::ensureCreated() {
    // Both onCreate and onShow come through here, and the flag keeps the OK listener from being
    // added twice, whichever runs first.
    if (created_) return;
    created_ = true;
    SceneObject& self = object();
    if (!okButton) okButton = Child<Button>(self, "OkButton");
    if (!rewardText) rewardText = Child<Text>(self, "RewardText");
    if (!coinAnimaParent) coinAnimaParent = self.findInDescendants("CoinAnimaParent");
    coins.Build(self, gold, coinAnimaParent);
    Ref<Zintar_JiangLiPanel> ref(this);
    if (Button* b = okButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ClickOk();
        });
}

void Zintar_JiangLiPanel::onShow() {
    ensureCreated();
    auto showing = std::make_shared<Showing>();
    showing_ = showing;
    if (Button* b = okButton.get()) b->object().setActive(false);
    PlaySound("tongGuangJiangLiPanel");
    PlaySoundLater(kSecondSoundDelay, "daoJu_use2");
    Ref<Zintar_JiangLiPanel> ref(this);
    // Without a coin pool Burst calls this before it returns, so showing_ is already set above;
    // InitPanel then pays at once.
    coins.Burst([ref, showing] {
        showing->burstDone = true;
        pay(*showing);
        // A late burst from an earlier showing still pays, but must not reveal OK for the showing
        // now on screen.
        if (ref && ref->showing_ == showing) {
            if (Button* b = ref->okButton.get()) b->object().setActive(true);
        }
    });
}

void Zintar_JiangLiPanel::onHide() {
    // A burst still flying pays its own showing; nothing else of it is kept.
    showing_.reset();
}

void Zintar_JiangLiPanel::InitPanel(int type, int num) {
    getCoin = num;
    mType = type;
    SetText(rewardText, "+" + std::to_string(num));
    if (!showing_) {
        log::warn("Zintar_JiangLiPanel: InitPanel({}, {}) while the screen is hidden pays nothing", type, num);
        return;
    }
    if (showing_->paid) {
        log::info("Zintar_JiangLiPanel: this showing has paid; InitPanel({}, {}) pays nothing more", type, num);
        return;
    }
    showing_->amount = num;
    showing_->type = type;
    showing_->amountSet = true;
    pay(*showing_);
}

void Zintar_JiangLiPanel::pay(Showing& showing) {
    if (showing.paid || !showing.burstDone || !showing.amountSet) return;
    // Set before PayCoins raises its event, so a handler that came back into InitPanel would find
    // this showing already paid.
    showing.paid = true;
    PayCoins(showing.type == kTypeLevelClear ? "levelClear" : "skinGift", showing.amount);
}

void Zintar_JiangLiPanel::ClickOk() {
    // OK counts once per showing, and not before pay() has run.
    if (!showing_ || !showing_->paid || showing_->okPressed) return;
    showing_->okPressed = true;
    if (mType == kTypeLevelClear) {
        // The level-clear sequence runs on a frozen board.
        HideOverlay(object(), true);
        if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->TongGuanJiangLi();
        return;
    }
    // Over another screen (the skin screen's gift) the board stays frozen until that one closes too.
    HideOverlay(object(), OtherOverlayOpen(object()));
}

} // namespace zintar
