/*
 * Keeps the coin balance in step in three places: the field, the counter text and the key-value
 * store. Creation loads it and publishes the panel as Instance; additions, also those from the
 * coin-collected event, and successful purchases then write it back at once. A purchase beyond the
 * balance changes nothing and shows a short toast. Two small helpers tint the coin panel while
 * their own object is shown and switch an object on after a delay.
 */
#include "screens/Zintar_CoinPanel.hpp"

#include <climits>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/developer_mode.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"

namespace zintar {

using pomeru::PomeruSDK_ResMgr;
using pomeru::PomeruSDK_ShowToastBase;
using pomeru::PomeruSDKTimer;

void Zintar_CoinPanel::settings(SettingsVisitor& s) {
    s("coinText", coinText);
    s("ClearCoin", ClearCoin);
}

void Zintar_CoinPanel::describe(nlohmann::json& node) const {
    node["goldCount"] = goldCount;
}

void Zintar_CoinPanel::onCreate() {
    Instance = this;
    pomeru::PomeruSDK_EventCenter::GetInstance().AddEventListener(Zintar_CenterBlockController::kCoinCollected, *this,
                                                                  &Zintar_CoinPanel::AddGoldCount);
    if (!coinText) {
        if (SceneObject* child = object().find("CoinText")) coinText = child->getComponent<Text>();
    }
    if (!coinText) log::warn("Zintar_CoinPanel: no counter \"CoinText\" under '{}'", object().path());
    // The qualified name is needed because this class's own store(int) hides the base function.
    int stored = platform::Component::store().getInt(kKey, 0);
    if (stored < 0) {
        log::warn("Zintar_CoinPanel: stored balance {} is negative; read as 0", stored);
        stored = 0;
    }
    // Updates only the field and the text, so loading does not write to the store; a negative
    // stored value stays there until the next change.
    SetGoldCount(stored);
}

void Zintar_CoinPanel::onDestroy() {
    pomeru::PomeruSDK_EventCenter::GetInstance().RemoveEventListener(Zintar_CenterBlockController::kCoinCollected,
                                                                     *this, &Zintar_CoinPanel::AddGoldCount);
    // Cleared only if it still points here, so destroying an old panel leaves a newer one
    // registered.
    if (Instance == this) Instance = nullptr;
}

void Zintar_CoinPanel::onFrame() {
    // Needs both the ClearCoin setting and developer mode; then the C key, in either case, zeroes
    // the balance in the store too.
    if (!ClearCoin || !developerModeOn(world())) return;
    const Input* input = world().service<Input>();
    if (!input || !(input->keyDown("C") || input->keyDown("c"))) return;
    log::info("Zintar_CoinPanel: coins cleared (developer shortcut)");
    SetGoldCount(0);
    store(0);
}

void Zintar_CoinPanel::SetGoldCount(int value) {
    goldCount = value;
    if (coinText) coinText->setText(std::to_string(value));
}

void Zintar_CoinPanel::store(int value) {
    platform::Component::store().setInt(kKey, value);
}

void Zintar_CoinPanel::AddGoldCount(int count) {
    if (count < 0) {
        log::warn("Zintar_CoinPanel.AddGoldCount({}): a negative amount is refused", count);
        return;
    }
    // Compares before adding, so the sum cannot overflow: with a balance 10 below INT_MAX, adding
    // 50 stops at INT_MAX.
    const int sum = count > INT_MAX - goldCount ? INT_MAX : goldCount + count;
    SetGoldCount(sum);
    store(sum);
}

bool Zintar_CoinPanel::SubGoldCount(int count) {
    if (count < 0) {
        log::warn("Zintar_CoinPanel.SubGoldCount({}): a negative amount is refused", count);
        return false;
    }
    // Spending down to exactly 0 is allowed: from 80 coins, a price of 80 passes and 81 is refused
    // with the toast.
    if (goldCount - count < 0) {
        showRefusal();
        return false;
    }
    SetGoldCount(goldCount - count);
    store(goldCount);
    return true;
}

// Only tells the player; the balance was left alone by the caller, so any early return here costs
// just the message.
void Zintar_CoinPanel::showRefusal() {
    SceneObject* toast = PomeruSDK_ResMgr::GetInstance().LoadByPath<SceneObject>(kToastTemplate, true);
    if (!toast) {
        log::error("Zintar_CoinPanel: no toast template '{}'; the purchase is refused without it", kToastTemplate);
        return;
    }
    if (SceneObject* bg = world().find("Canvas/BG")) {
        toast->setParent(bg, false);
    } else {
        log::warn("Zintar_CoinPanel: no \"Canvas/BG\" for the refusal toast");
    }
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // Any language but "en", or no manager at all, gets the Chinese text.
    const char* text = manager && manager->Language() == "en" ? "No Coin" : "金币不足";
    if (auto* base = toast->getComponent<PomeruSDK_ShowToastBase>()) {
        base->showToast(text);
    } else {
        log::error("Zintar_CoinPanel: the toast template has no PomeruSDK_ShowToastBase");
    }
    // Unbound: the toast switches itself off before it goes.
    PomeruSDKTimer::Once(kToastLife, [ref = Ref<SceneObject>(toast)] {
        // The toast may have gone before the timer fires, so the Ref is checked, and an object
        // already being destroyed is not destroyed twice.
        if (SceneObject* t = ref.get(); t && !t->isDestroying()) t->destroy();
    });
}

void Zintar_SetCoinPanelBG::settings(SettingsVisitor& s) {
    s("CanSet", CanSet);
    s("oriColor", oriColor);
    s("toColor", toColor);
}

// Does nothing when the manager, its coin panel or the panel's Image is absent.
void Zintar_SetCoinPanelBG::paint(Color color) {
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    SceneObject* panel = manager ? manager->coinPanel.get() : nullptr;
    if (!panel) return;
    if (auto* image = panel->getComponent<Image>()) image->setColor(color);
}

void Zintar_SetCoinPanelBG::onShow() {
    // Set on every showing, whatever the setting said; code that clears it before the hide keeps
    // toColor on the panel.
    CanSet = true;
    paint(toColor);
}

void Zintar_SetCoinPanelBG::onHide() {
    if (CanSet) paint(oriColor);
}

void Zintar_MoneyEnable::onStart() {
    object().setActive(false);
    // The callback holds a Ref, so an object destroyed during the delay is not switched on.
    PomeruSDKTimer::Once(kDelay, [ref = Ref<SceneObject>(&object())] {
        if (SceneObject* o = ref.get(); o && !o->isDestroying()) o->setActive(true);
    });
}

} // namespace zintar
