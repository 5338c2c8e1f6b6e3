/*
 * Runs the skin screen: its items, the random unlock paid in coins, the pop-up for a new skin and
 * the button that opens the screen. The items hold the live state; the panel joins their states
 * into one string and stores it after a change, so the item must change before UpdateStateData
 * runs. Choosing a skin, from an item or from the pop-up, goes through ShowButton, which keeps one
 * item in use. The store carries the states, price, chosen skin and newest skin between runs, and
 * the game manager is told of the choice when the screen closes.
 */
#include "screens/Zintar_SkinPanel.hpp"

#include <nlohmann/json.hpp>

#include <charconv>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_SkinData.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_JiangLiPanel.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

using Keys = Zintar_SkinKeys;

namespace {

void setActive(SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

// Looks up an exact path below `root` and returns null after a warning, so callers have to check
// before binding a click.
Button* buttonAt(SceneObject& root, std::string_view path) {
    SceneObject* found = root.find(path);
    Button* button = found ? found->getComponent<Button>() : nullptr;
    if (!button) log::warn("'{}': no button \"{}\"", root.path(), path);
    return button;
}

// The child named "new" directly under `parent`.
SceneObject* newMark(SceneObject* parent) {
    return parent ? parent->find("new") : nullptr;
}

} // namespace

// ---- item ----

int Zintar_SkinItemController::SkinId() const {
    // The object's name is the id and must be a number to its last character: \"3\" gives 3, while
    // \"3a\" or an empty name gives 0.
    const std::string& name = object().name();
    int id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    return error == std::errc() && end == name.data() + name.size() ? id : 0;
}

void Zintar_SkinItemController::describe(nlohmann::json& node) const {
    node["itemState"] = itemState;
}

// Runs once, whoever comes first: onCreate or a call from the panel such as Init or SetNewText.
// Each method that needs the parts calls it, so the panel need not wait for the item's onCreate.
void Zintar_SkinItemController::bind() {
    if (bound_) return;
    bound_ = true;
    SceneObject& self = object();
    lockImage = self.find("LockImage");
    normalItem = self.find("NormalItem");
    selectImage = self.find("SelectImage");
    skinEffect = self.find("SelectImage/SkinEffect");
    // The mark exists twice, once under the selected look and once under the normal one, because
    // showOnly hides one of these with everything in it.
    newImage1 = newMark(selectImage.get());
    newImage2 = newMark(normalItem.get());
    if (!lockImage || !normalItem || !selectImage)
        log::warn("Zintar_SkinItemController '{}': missing LockImage, NormalItem or SelectImage", self.path());
    if (SceneObject* parent = self.parent()) skinPanel = parent->getComponentInParent<Zintar_SkinPanel>();
}

void Zintar_SkinItemController::onCreate() {
    bind();
    // 2.
    SetNewText(SkinId() == store().getInt(Keys::kNewSkinId, 0));
    // 3.
    if (auto* button = object().getComponent<Button>()) {
        button->onClick.add([self = Ref<Zintar_SkinItemController>(this)] {
            // An empty state means Init has not run yet. Such an item ignores the press, as a
            // locked one does, so neither can be put in use.
            if (!self || self->itemState.empty() || self->itemState == Keys::kLocked) return;
            if (Zintar_SkinPanel* panel = self->skinPanel.get()) panel->ShowButton(*self);
        });
    } else {
        log::warn("Zintar_SkinItemController '{}': no Button to press", object().path());
    }
}

// Compares pointers, so at most one part is left active; parts that were not found are skipped by
// setActive.
void Zintar_SkinItemController::showOnly(SceneObject* shown) {
    for (SceneObject* part : {lockImage.get(), normalItem.get(), selectImage.get()}) setActive(part, part == shown);
}

// Sets state and look together but writes nothing to the store; that is left to the caller. Any
// state other than locked or owned is shown as in use.
void Zintar_SkinItemController::Init(const std::string& state) {
    bind();
    itemState = state;
    if (state == Keys::kLocked) {
        showOnly(lockImage.get());
    } else if (state == Keys::kOwned) {
        showOnly(normalItem.get());
    } else {
        showOnly(selectImage.get());
        ShowEffect();
    }
}

// Takes the item out of use and back to owned. The stored states still show the old value until
// the panel calls UpdateStateData.
void Zintar_SkinItemController::HideButton() {
    bind();
    itemState = Keys::kOwned;
    showOnly(normalItem.get());
}

void Zintar_SkinItemController::HighlightButton() {
    bind();
    itemState = Keys::kInUse;
    showOnly(selectImage.get());
    // The chosen id has a key of its own beside the joined states. Only the id is written here, so
    // ShowButton must follow with UpdateStateData to keep the two in step.
    store().setInt(Keys::kSkinId, SkinId());
    ShowEffect();
}

void Zintar_SkinItemController::ShowEffect() {
    setActive(skinEffect.get(), true);
}

// Sets both copies of the mark, so it stays right when the item later moves between owned and in
// use.
void Zintar_SkinItemController::SetNewText(bool show) {
    bind();
    setActive(newImage1.get(), show);
    setActive(newImage2.get(), show);
}

// ---- panel ----

void Zintar_SkinPanel::settings(SettingsVisitor& s) {
    s("unlockButton", unlockButton);
    s("adButton", adButton);
    s("closeButton", closeButton);
    s("priceText", priceText);
    s("itemParent", itemParent);
    s("skinPopPanel", skinPopPanel);
    s("JiangLiPanel", JiangLiPanel);
    s("coinText", coinText);
}

void Zintar_SkinPanel::describe(nlohmann::json& node) const {
    node["skinState"] = skinState;
    node["price"] = price;
    node["currentItem"] = currentItem ? currentItem->object().name() : std::string();
    node["lockItems"] = lockItemList.size();
}

// Fills only the references the settings left empty. Prices, item states and clicks wait for
// start(), which runs on the first show.
void Zintar_SkinPanel::onCreate() {
    SceneObject& self = object();
    if (!unlockButton) unlockButton = buttonAt(self, "BG/UnlockButton");
    if (!adButton) adButton = buttonAt(self, "BG/ADButton");
    if (!closeButton) closeButton = buttonAt(self, "BG/CloseButton");
    if (!priceText) {
        if (SceneObject* text = self.find("BG/UnlockButton/PriceText")) priceText = text->getComponent<Text>();
    }
    if (!itemParent) itemParent = self.find("BG/ItemParent");
    if (!itemParent) log::error("Zintar_SkinPanel '{}': no items \"BG/ItemParent\"", self.path());
    if (!skinPopPanel) skinPopPanel = world().find("Canvas/BG/SkinPopPanel");
    if (!JiangLiPanel) JiangLiPanel = world().find("Canvas/BG/JiangLiPanel");
    if (!coinText) {
        if (SceneObject* text = self.find("BG/Coins/CoinText")) coinText = text->getComponent<Text>();
    }
}

// Gives the items in the order of the children under itemParent. Stored states are matched to
// items by this position, not by id, so reordering the children would hand a state to another
// skin.
std::vector<Zintar_SkinItemController*> Zintar_SkinPanel::Items() const {
    std::vector<Zintar_SkinItemController*> items;
    if (SceneObject* parent = itemParent.get()) {
        for (const auto& child : parent->children())
            if (auto* item = child->getComponent<Zintar_SkinItemController>()) items.push_back(item);
    }
    return items;
}

// Runs once, guarded by started_ in onShow; a second run would add the click handlers again and
// make one press act twice.
void Zintar_SkinPanel::start() {
    started_ = true;
    KeyValueStore& store = this->store();
    // 1.
    price = readStoredSkinPrice(store);
    if (Text* text = priceText.get()) text->setText(price);
    // 2. and 3. The items take the stored states, repaired; an empty store builds them from the configuration.
    const std::vector<Zintar_SkinItemController*> items = Items();
    std::vector<int> unlockTypes;
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) unlockTypes = manager->SkinUnlockTypes();
    // Brings the list to one entry per item, because the loop below indexes the states by item.
    // With 6 items and 4 configured skins two zeros are added; without a manager all entries are
    // zero.
    if (unlockTypes.size() != items.size()) {
        log::warn("Zintar_SkinPanel: {} items for {} skins of the configuration", items.size(), unlockTypes.size());
        unlockTypes.resize(items.size(), 0);
    }
    const SkinStateReading reading = readStoredSkins(store, unlockTypes);
    skinState = joinSkinStates(reading.states);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->Init(reading.states[i]);
        // Remembers the item in use so that ShowButton can later take it out of use.
        if (reading.states[i] == Keys::kInUse) currentItem = items[i];
    }
    // 4.
    auto bindClick = [this](Button* button, void (Zintar_SkinPanel::*click)()) {
        if (!button) return;
        // Holds a Ref, not a bare `this`, so a press after the panel is gone does nothing.
        button->onClick.add([self = Ref<Zintar_SkinPanel>(this), click] {
            if (self) ((*self).*click)();
        });
    };
    bindClick(unlockButton.get(), &Zintar_SkinPanel::UnlockClick);
    bindClick(adButton.get(), &Zintar_SkinPanel::ADClick);
    bindClick(closeButton.get(), &Zintar_SkinPanel::CloseClick);
}

void Zintar_SkinPanel::onShow() {
    // start() has to come first: it sets the currentItem whose effect is switched on next.
    if (!started_) start();
    if (Zintar_SkinItemController* item = currentItem.get()) item->ShowEffect();
    showBalance();
}

// Polls the wallet, so coins won or spent elsewhere appear while the screen is open.
void Zintar_SkinPanel::onFrame() {
    showBalance();
}

void Zintar_SkinPanel::showBalance() {
    Text* text = coinText.get();
    const Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!text || !wallet) return;
    const std::string shown = std::to_string(wallet->GoldCount());
    // Writes only when the number differs, so the frame-by-frame call leaves an unchanged text
    // alone.
    if (text->text() != shown) text->setText(shown);
}

// Moves the in-use state from the current item to `item`. If skin 1 is in use and skin 2 is
// pressed, 1 becomes owned, 2 in use, and then both are saved. Pressing the current item again
// skips the first step, so it is not taken out of use.
void Zintar_SkinPanel::ShowButton(Zintar_SkinItemController& item) {
    if (Zintar_SkinItemController* current = currentItem.get(); current && current != &item) current->HideButton();
    item.HighlightButton();
    currentItem = &item;
    UpdateStateData();
}

// Rebuilds the list from the live item states, so a skin unlocked by an earlier press is no longer
// in it.
void Zintar_SkinPanel::GetLockItem() {
    lockItemList.clear();
    for (Zintar_SkinItemController* item : Items())
        if (item->ItemState() == Keys::kLocked) lockItemList.emplace_back(item);
}

// Reads the states back from the items, so it must run after they have changed. The order is that
// of Items(), which start() relies on when it hands the states out again.
void Zintar_SkinPanel::UpdateStateData() {
    std::vector<std::string> states;
    for (Zintar_SkinItemController* item : Items()) states.push_back(item->ItemState());
    skinState = joinSkinStates(states);
    store().setString(Keys::kState, skinState);
}

void Zintar_SkinPanel::showToast(const char* english, const char* chinese) {
    SceneObject* toast = pomeru::PomeruSDK_ResMgr::GetInstance().LoadByPath<SceneObject>(toastPre, true);
    if (!toast) {
        log::error("Zintar_SkinPanel: no toast template '{}'", toastPre);
        return;
    }
    toast->setParent(&object(), false);
    const Zintar_GameManager* manager = Zintar_GameManager::Instance;
    // English only when the manager reports \"en\"; any other language, or no manager, gets the
    // Chinese text.
    const char* text = manager && manager->Language() == "en" ? english : chinese;
    if (auto* base = toast->getComponent<pomeru::PomeruSDK_ShowToastBase>()) {
        base->showToast(text);
    } else {
        log::error("Zintar_SkinPanel: the toast template has no PomeruSDK_ShowToastBase");
    }
    // The toast may be gone before the timer fires, so the callback holds a Ref and skips one
    // already being destroyed.
    pomeru::PomeruSDKTimer::Once(kToastLife, [ref = Ref<SceneObject>(toast)] {
        if (SceneObject* t = ref.get(); t && !t->isDestroying()) t->destroy();
    });
}

// Sells one random locked skin. The order matters: nothing is charged when no skin is locked, and
// nothing is unlocked unless the wallet accepts the charge. The unlock is saved before the pop-up
// appears, so the skin is kept whatever is pressed there.
void Zintar_SkinPanel::UnlockClick() {
    // 1. and 2.
    GetLockItem();
    if (lockItemList.empty()) {
        showToast("No new skin", "暂无新皮肤");
        return;
    }
    // 3. The price was repaired when read: a positive integer.
    const std::optional<int> cost = parsePositiveInt(price);
    Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!cost || !wallet) {
        log::error("Zintar_SkinPanel: no wallet or no price (\"{}\"); nothing is unlocked", price);
        return;
    }
    // A refused payment ends the unlock here, with the items, the store and the price unchanged.
    if (!wallet->SubGoldCount(*cost)) return;
    // 4.
    const int pick = random().range(0, static_cast<int>(lockItemList.size()));
    Zintar_SkinItemController* item = lockItemList[static_cast<std::size_t>(pick)].get();
    if (!item) return;
    // The new skin is only owned for now. It comes into use through ShowButton, from the pop-up or
    // by pressing the item.
    item->Init(std::string(Keys::kOwned));
    UpdateStateData();
    log::info("Zintar_SkinPanel: skin {} unlocked for {} coins", item->SkinId(), *cost);
    // 5.
    if (SceneObject* popup = skinPopPanel.get()) {
        Zintar_PanelAnima::Show(*popup);
        if (auto* pop = popup->getComponent<Zintar_SkinPopPanel>()) {
            if (!pop->skinPanel) pop->skinPanel = this;
            // InitPanel binds the pop-up's parts itself, so it does not depend on the pop-up's
            // onCreate having run.
            pop->InitPanel(*item);
        }
    } else {
        log::warn("Zintar_SkinPanel: no pop-up for the new skin");
    }
    // 6.
    for (Zintar_SkinItemController* other : Items()) other->SetNewText(false);
    item->SetNewText(true);
    store().setInt(Keys::kNewSkinId, item->SkinId());
    // 7.
    const std::optional<int> next = nextSkinPrice(*cost, [] {
        Zintar_GameManager* manager = Zintar_GameManager::Instance;
        Zintar_GameManagerModel* model = manager ? manager->GameManagerModel() : nullptr;
        return model ? model->PriceList() : std::vector<int>{};
    }());
    if (next) {
        price = std::to_string(*next);
        if (Text* text = priceText.get()) text->setText(price);
        store().setString(Keys::kPrice, price);
    }
}

// Offers coins for a reward video. The reward callback captures the reward screen's Ref and not
// this panel, so paying out does not depend on the skin screen still being there.
void Zintar_SkinPanel::ADClick() {
    pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::Instance();
    if (!sdk) {
        log::error("Zintar_SkinPanel: no SDK for the video");
        return;
    }
    sdk->showRewardVideo(
        [reward = JiangLiPanel] {
            SceneObject* screen = reward.get();
            auto* panel = screen ? screen->getComponent<Zintar_JiangLiPanel>() : nullptr;
            if (!panel) {
                log::error("Zintar_SkinPanel: no coin reward screen; the video's {} coins are paid at once",
                           kGiftCoins);
                // Without the reward screen the coins go straight to the wallet, so the player
                // does not lose them.
                if (Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance) wallet->AddGoldCount(kGiftCoins);
                return;
            }
            // Drawn over the skin screen, which stays open beneath it.
            screen->setAsLastSibling();
            screen->setActive(true);
            panel->InitPanel(kGiftType, kGiftCoins);
        },
        [] {});
}

// Item presses only update the items and the store; the manager is told to change the skin here,
// once, however many skins were tried.
void Zintar_SkinPanel::CloseClick() {
    Zintar_PanelAnima::Hide(object());
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->ChangeSkin();
}

// ---- pop-up ----

void Zintar_SkinPopPanel::settings(SettingsVisitor& s) {
    s("GetButton", GetButton);
    s("NoButton", NoButton);
    s("skinPanel", skinPanel);
    s("skinModel", skinModel);
}

void Zintar_SkinPopPanel::describe(nlohmann::json& node) const {
    node["mSkinId"] = mSkinId;
}

// Called from onCreate and from InitPanel, whichever is first. The flag keeps the two click
// handlers from being added twice.
void Zintar_SkinPopPanel::bind() {
    if (bound_) return;
    bound_ = true;
    SceneObject& self = object();
    if (!GetButton) GetButton = buttonAt(self, "BG/GetButton");
    if (!NoButton) NoButton = buttonAt(self, "BG/NoButton");
    if (!skinModel) {
        if (SceneObject* model = self.find("BG/SkinModel")) skinModel = model->getComponent<Zintar_ShowModel>();
    }
    if (!skinModel) log::warn("Zintar_SkinPopPanel '{}': no preview \"BG/SkinModel\"", self.path());
    if (!skinPanel) {
        if (SceneObject* panel = world().find("Canvas/BG/SkinPanel"))
            skinPanel = panel->getComponent<Zintar_SkinPanel>();
    }
    Ref<Zintar_SkinPopPanel> ref(this);
    if (Button* button = GetButton.get())
        button->onClick.add([ref] {
            if (ref) ref->GetClick();
        });
    if (Button* button = NoButton.get())
        button->onClick.add([ref] {
            if (ref) ref->NoClick();
        });
}

void Zintar_SkinPopPanel::onCreate() {
    bind();
}

// Remembers the unlocked item for GetClick and shows its skin in the preview. It must be called
// for each new skin, or the buttons would still act on the previous one.
void Zintar_SkinPopPanel::InitPanel(Zintar_SkinItemController& skinItem) {
    bind();
    mSkinItem = &skinItem;
    mSkinId = skinItem.SkinId();
    if (Zintar_ShowModel* preview = skinModel.get()) preview->ShowSkinModel(mSkinId);
}

void Zintar_SkinPopPanel::GetClick() {
    Zintar_SkinItemController* item = mSkinItem.get();
    Zintar_SkinPanel* panel = skinPanel.get();
    // Takes the same path as pressing the item, so the former skin is released and the states are
    // saved. Without an item or panel the pop-up just closes.
    if (item && panel) panel->ShowButton(*item);
    Zintar_PanelAnima::Hide(object());
}

// Leaves the skin in use as it was. The new one stays owned, as UnlockClick has already saved it.
void Zintar_SkinPopPanel::NoClick() {
    Zintar_PanelAnima::Hide(object());
}

// ---- opener ----

void Zintar_OpenSkinPanel::settings(SettingsVisitor& s) {
    s("panel", panel);
    s("hint", hint);
}

void Zintar_OpenSkinPanel::onCreate() {
    if (!panel) panel = world().find("Canvas/BG/SkinPanel");
    if (!hint) hint = world().find("Canvas/BG/SkinGuidance");
    if (!panel) log::warn("Zintar_OpenSkinPanel '{}': no skin screen", object().path());
    if (auto* button = object().getComponent<Button>()) {
        button->onClick.add([self = Ref<Zintar_OpenSkinPanel>(this)] {
            if (self) self->Open();
        });
    }
}

void Zintar_OpenSkinPanel::Open() {
    // The hint is dismissed only if it is active, so an inactive one is not sent through Hide.
    if (SceneObject* shown = hint.get(); shown && shown->activeSelf()) Zintar_PanelAnima::Hide(*shown);
    if (SceneObject* screen = panel.get()) Zintar_PanelAnima::Show(*screen);
}

} // namespace zintar
