/*
 * Runs the game's props: stored counts, arming and disarming through the game manager, and buying
 * with coins or a rewarded video. A press on a prop button either arms the prop or, with none
 * owned, has the bar fill and open the buy panel. A purchase then comes back through the bar to
 * raise the count, and presses the same button again to arm the prop. The bar owns the shared
 * cancel panel, so an item hides what the previous prop left there before showing its own. The
 * item's object name ties it together: it picks the table row, the sprites and the storage key.
 */
#include "screens/Zintar_DaoJuPanel.hpp"

#include <nlohmann/json.hpp>

#include <climits>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_i18nMgr.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

namespace {

// Stays silent when there is no audio manager, so callers need no check of their own.
void playSound(std::string_view name) {
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudio(name);
}

// A missing object and a missing component end the same way: one warning and an empty Ref. That is
// why the users of these Refs test them before each use instead of assuming the scene is complete.
template <typename T> Ref<T> componentAt(const SceneObject& root, std::string_view path) {
    SceneObject* found = root.find(path);
    T* component = found ? found->getComponent<T>() : nullptr;
    if (!component) log::warn("{}: no {} at '{}'", root.path(), T::kTypeName, path);
    return Ref<T>(component);
}

// `label` on `text`'s object, made when the scene gave none.
Ref<Zintar_i18nLabel> labelOn(const Ref<Text>& text) {
    if (!text) return {};
    SceneObject& o = text->object();
    auto* label = o.getComponent<Zintar_i18nLabel>();
    return Ref<Zintar_i18nLabel>(label ? label : &o.addComponent<Zintar_i18nLabel>());
}

void setSprite(const Ref<Image>& image, std::string_view path) {
    if (Image* i = image.get()) i->setSprite(std::string(path));
}

void onClick(const Ref<Button>& button, std::function<void()> handler) {
    if (Button* b = button.get()) b->onClick.add(std::move(handler));
}

} // namespace

// The result points into the constant table, so it stays valid for the whole run and nobody frees
// it.
const Zintar_DaoJuInfo* FindDaoJuInfo(std::string_view name) {
    for (const Zintar_DaoJuInfo& info : kDaoJuTable)
        if (info.name == name) return &info;
    return nullptr;
}

// 999 still shows as "999"; 1000 is the first count to become "999+".
std::string DaoJuBadgeText(int num) {
    return num > 999 ? std::string("999+") : std::to_string(num);
}

// --- one prop button ------------------------------------------------------------------------------------------

void Zintar_DaoJuItem::describe(nlohmann::json& node) const {
    node["mNum"] = mNum;
    node["showNum"] = showNum;
}

// Built from the scene object's name, so "Ball" is stored under "BallNum". Renaming the object
// would lose the player's saved count as well as the match with the prop table.
std::string Zintar_DaoJuItem::CountKey() const {
    return object().name() + "Num";
}

// The flag is set before the lookups, so a scene with missing children is searched and warned
// about once, not on later calls. The two badges are looked up without a warning, and the bar is
// expected on the direct parent.
void Zintar_DaoJuItem::findChildren() {
    if (found_) return;
    found_ = true;
    daoJuButton = componentAt<Button>(object(), "DaoJuButton");
    cancelButton = componentAt<Button>(object(), "DaoJuButton/CancelButton");
    numText = componentAt<Text>(object(), "DaoJuButton/InfoImage/numText");
    infoImage = object().find("DaoJuButton/InfoImage");
    getImage = object().find("DaoJuButton/GetImage");
    if (SceneObject* bar = object().parent()) daoJuPanel = bar->getComponent<Zintar_DaoJuPanel>();
}

// Loads the saved count without writing anything back: a negative or wrongly typed value counts as
// 0 here, and the stored entry stays as it is until AddNum or SubNum next saves.
void Zintar_DaoJuItem::onCreate() {
    findChildren();
    const std::string key = CountKey();
    const KeyValueStore& s = store();
    int stored = 0;
    if (s.hasValue(key, StoredType::Int)) {
        stored = s.getInt(key, 0);
        if (stored < 0) {
            log::warn("Zintar_DaoJuItem: stored count {} of '{}' is negative; read as 0", stored, key);
            stored = 0;
        }
    } else if (s.hasKey(key)) {
        log::warn("Zintar_DaoJuItem: stored count '{}' is not an integer; read as 0", key);
    }
    SetMNum(stored);
    CancelButtonState(false);
    // The handlers hold a Ref and test it, so a click arriving after the item is gone does
    // nothing.
    Ref<Zintar_DaoJuItem> self(this);
    onClick(daoJuButton, [self] {
        if (self) self->ClickDaoJuButton();
    });
    onClick(cancelButton, [self] {
        if (self) self->ClickCancelButton();
    });
}

// Takes the value as given and does not store it; keeping it at 0 or above is up to the callers,
// here onCreate, AddNum and SubNum.
void Zintar_DaoJuItem::SetMNum(int value) {
    mNum = value;
    refresh();
}

// Besides swapping the count badge for the buying badge, this sets showNum, which ClickDaoJuButton
// reads to choose between arming and buying. A change to mNum that skips this would leave that
// choice out of date.
void Zintar_DaoJuItem::refresh() {
    if (Text* text = numText.get()) text->setText(DaoJuBadgeText(mNum));
    showNum = mNum > 0;
    if (SceneObject* badge = infoImage.get()) badge->setActive(showNum);
    if (SceneObject* badge = getImage.get()) badge->setActive(!showNum);
}

void Zintar_DaoJuItem::AddNum(int num) {
    if (num <= 0) return;
    // Compares against the room left, because adding first could overflow the int. With 2147483640
    // owned and 10 added, 10 is more than the 7 left, so the count becomes 2147483647.
    SetMNum(num > INT_MAX - mNum ? INT_MAX : mNum + num);
    store().setInt(CountKey(), mNum);
}

void Zintar_DaoJuItem::SubNum(int num) {
    if (num <= 0) return;
    // Taking 5 from a count of 2 gives 0, not -3.
    SetMNum(num > mNum ? 0 : mNum - num);
    store().setInt(CountKey(), mNum);
}

void Zintar_DaoJuItem::CancelButtonState(bool show) {
    if (Button* b = cancelButton.get()) b->object().setActive(show);
}

// Does nothing without both the game manager and the bar. The steps must keep their order: the
// target check, then the choice between buying and arming, then the panel, and the manager's call
// last.
void Zintar_DaoJuItem::ClickDaoJuButton() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    Zintar_DaoJuPanel* bar = daoJuPanel.get();
    if (!manager || !bar) return;
    // 1.
    if (manager->GetTargetScore()) return;
    const std::string& name = object().name();
    // 2.
    if (!showNum) {
        // Nothing is armed on this path. If the player buys, the buy panel calls this method
        // again, and by then showNum is true.
        bar->ShowBuyPanel(name, *this);
        return;
    }
    // 3.
    bar->HideCancelPanelAndButton();
    if (SceneObject* panel = bar->CancelPanel()) panel->setActive(true);
    CancelButtonState(true);
    bar->SetCancelPanelUI(name);
    // 4. The count is taken when the prop is used.
    if (name == "LaBa") {
        manager->UseLaba();
    } else {
        manager->CreateDaoju(name);
    }
}

// The cancel panel is hidden before the manager is looked up, so the screen is tidied even when
// there is no manager to disarm the prop.
void Zintar_DaoJuItem::ClickCancelButton() {
    if (Zintar_DaoJuPanel* bar = daoJuPanel.get()) bar->HideCancelPanelAndButton();
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    // The controller decides whether shooting comes back: only for a shoot block that is ready with its body.
    if (object().name() == "LaBa") {
        manager->CancelLaba();
    } else {
        manager->CancelDaoju();
    }
}

// --- the prop bar ---------------------------------------------------------------------------------------------

void Zintar_DaoJuPanel::describe(nlohmann::json& node) const {
    for (const Zintar_DaoJuInfo& info : kDaoJuTable) node["counts"][std::string(info.name)] = DaoJuNum(info.name);
}

// The cancel panel's children are searched from the panel itself, so without it they stay empty
// and one error is logged in place of several warnings. The text has to be found before its label,
// since labelOn works on the text's object.
void Zintar_DaoJuPanel::findChildren() {
    if (found_) return;
    found_ = true;
    ballItem = componentAt<Zintar_DaoJuItem>(object(), "Ball");
    magnetItem = componentAt<Zintar_DaoJuItem>(object(), "Magnet");
    labaItem = componentAt<Zintar_DaoJuItem>(object(), "LaBa");
    bombItem = componentAt<Zintar_DaoJuItem>(object(), "Bomb");
    daoJuBuyPanel = componentAt<Zintar_DaoJuBuyPanel>(object(), "DaoJuBuyPanel");
    cancelPanel = object().find("CancelPanel");
    if (SceneObject* panel = cancelPanel.get()) {
        cancelPanelButton = componentAt<Button>(*panel, "bg/CancelButton");
        infoText = componentAt<Text>(*panel, "bg/InfoText");
        daoJuImage = componentAt<Image>(*panel, "bg/DaoJuImage");
        infoLangueLabel = labelOn(infoText);
    } else {
        log::error("Zintar_DaoJuPanel: no cancel panel 'CancelPanel' under '{}'", object().path());
    }
}

// Publishes the bar twice: Instance for code that knows this class, and the link for code that
// knows just the interface.
void Zintar_DaoJuPanel::onCreate() {
    Instance = this;
    Zintar_PropBarLink::Current = this;
    findChildren();
    // emplace keeps an entry that already exists, so the maps are emptied first to let the table's
    // values win.
    spriteDic.clear();
    buySpriteDic.clear();
    for (const Zintar_DaoJuInfo& info : kDaoJuTable) {
        spriteDic.emplace(info.name, info.bigSprite);
        buySpriteDic.emplace(info.name, info.buySprite);
    }
    // Coins get a big picture but no buy picture, so GetSmallSprite("Coin") returns nothing.
    spriteDic.emplace("Coin", kCoinSprite);
    Ref<Zintar_DaoJuPanel> self(this);
    onClick(cancelPanelButton, [self] {
        if (self) self->ClickCancelPanelButton();
    });
}

// Each pointer is cleared only if it still names this bar; a newer bar that has already registered
// itself is left in place.
void Zintar_DaoJuPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
    if (Zintar_PropBarLink::Current == this) Zintar_PropBarLink::Current = nullptr;
}

// Gives nullptr both for an unknown name and for a prop whose item the scene lacks, so callers
// handle the two cases alike.
Zintar_DaoJuItem* Zintar_DaoJuPanel::Item(std::string_view daoJuName) const {
    if (daoJuName == "Ball") return ballItem.get();
    if (daoJuName == "Magnet") return magnetItem.get();
    if (daoJuName == "LaBa") return labaItem.get();
    if (daoJuName == "Bomb") return bombItem.get();
    return nullptr;
}

// An unknown prop counts as 0 here without a log entry, unlike the add and subtract calls.
int Zintar_DaoJuPanel::DaoJuNum(std::string_view daoJuName) const {
    const Zintar_DaoJuItem* item = Item(daoJuName);
    return item ? item->MNum() : 0;
}

void Zintar_DaoJuPanel::AddDaoJuNum(const std::string& daoJuName, int num) {
    Zintar_DaoJuItem* item = Item(daoJuName);
    // The item would refuse such a count silently; checking here as well is what puts the bad call
    // in the log.
    if (!item || num <= 0) {
        log::warn("Zintar_DaoJuPanel.AddDaoJuNum('{}', {}): not a prop or not a positive count; ignored", daoJuName,
                  num);
        return;
    }
    item->AddNum(num);
}

void Zintar_DaoJuPanel::SubDaoJuNum(const std::string& daoJuName, int num) {
    Zintar_DaoJuItem* item = Item(daoJuName);
    if (!item || num <= 0) {
        log::warn("Zintar_DaoJuPanel.SubDaoJuNum('{}', {}): not a prop or not a positive count; ignored", daoJuName,
                  num);
        return;
    }
    item->SubNum(num);
}

std::optional<std::string> Zintar_DaoJuPanel::GetBigSprite(std::string_view name) const {
    auto it = spriteDic.find(name);
    if (it == spriteDic.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Zintar_DaoJuPanel::GetSmallSprite(std::string_view name) const {
    auto it = buySpriteDic.find(name);
    if (it == buySpriteDic.end()) return std::nullopt;
    return it->second;
}

// Changes what is shown and nothing else: a prop that is armed stays armed until CancelDaoju or
// CancelLaba is called on the manager. The loop goes over pointers so that the Refs are not
// copied.
void Zintar_DaoJuPanel::HideCancelPanelAndButton() {
    if (SceneObject* panel = cancelPanel.get()) panel->setActive(false);
    for (const Ref<Zintar_DaoJuItem>* item : {&ballItem, &magnetItem, &labaItem, &bombItem})
        if (Zintar_DaoJuItem* i = item->get()) i->CancelButtonState(false);
}

// A name without a table row or picture leaves the previous prop's text or image standing, while
// the sounds play regardless. The first sound plays at once and again after a delay of 0.5, and
// the second follows at 1.0.
void Zintar_DaoJuPanel::SetCancelPanelUI(const std::string& daoJuName) {
    if (const Zintar_DaoJuInfo* info = FindDaoJuInfo(daoJuName)) {
        if (Zintar_i18nLabel* label = infoLangueLabel.get()) label->setI18n_string(std::string(info->infoKey));
    }
    if (auto big = GetBigSprite(daoJuName)) setSprite(daoJuImage, *big);
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) {
        audio->PlayAudio("daoJu_use1");
        audio->PlayAudioDelayTime(0.5f, "daoJu_use1");
        audio->PlayAudioDelayTime(1.0f, "daoJu_use2");
    }
}

void Zintar_DaoJuPanel::ShowBuyPanel(const std::string& daoJuName, Zintar_DaoJuItem& item) {
    Zintar_DaoJuBuyPanel* panel = daoJuBuyPanel.get();
    if (!panel) return;
    // Filled before it is activated, so the panel does not appear with the previous prop's texts.
    // A missing sprite is passed as an empty path, which InitPanelUI takes as "keep the current
    // picture".
    panel->InitPanelUI(daoJuName, GetSmallSprite(daoJuName).value_or(""), GetBigSprite(daoJuName).value_or(""), item);
    panel->object().setActive(true);
}

void Zintar_DaoJuPanel::ClickCancelPanelButton() {
    HideCancelPanelAndButton();
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    // Both disarms go through the controller, which enables shooting only for a ready shoot block.
    manager->CancelDaoju();
    manager->CancelLaba();
}

// --- the buy panel --------------------------------------------------------------------------------------------

void Zintar_DaoJuBuyPanel::describe(nlohmann::json& node) const {
    node["currentDaoJuName"] = currentDaoJuName;
    node["videoGranted"] = videoGranted_;
}

// Both labels are made from texts found a few lines earlier, so these lookups must stay in this
// order.
void Zintar_DaoJuBuyPanel::findChildren() {
    if (found_) return;
    found_ = true;
    const SceneObject& o = object();
    nameText = componentAt<Text>(o, "NameText");
    infoText = componentAt<Text>(o, "InfoText");
    costText3 = componentAt<Text>(o, "CostText3");
    costText1 = componentAt<Text>(o, "CostText1");
    daoJuImage = componentAt<Image>(o, "DaoJuImage");
    buy3 = componentAt<Button>(o, "Buy3");
    buy1 = componentAt<Button>(o, "Buy1");
    buyAD1 = componentAt<Button>(o, "BuyAD1");
    closeButton = componentAt<Button>(o, "CloseButton");
    buy3Image = componentAt<Image>(o, "Buy3/Image");
    buy1Image = componentAt<Image>(o, "Buy1/Image");
    buyAD1Image = componentAt<Image>(o, "BuyAD1/Image");
    langueTitleLabel = labelOn(nameText);
    langueInfoLabel = labelOn(infoText);
    if (SceneObject* bar = o.parent()) daoJuPanel = bar->getComponent<Zintar_DaoJuPanel>();
}

void Zintar_DaoJuBuyPanel::onCreate() {
    findChildren();
    Ref<Zintar_DaoJuBuyPanel> self(this);
    onClick(buy3, [self] {
        if (self) self->ClickBuy3();
    });
    onClick(buy1, [self] {
        if (self) self->ClickBuy1();
    });
    onClick(buyAD1, [self] {
        if (self) self->ClickBuyAD();
    });
    // How the panel is left without buying is the scene's choice: its close button.
    onClick(closeButton, [self] {
        if (self) self->ClickCloseButton();
    });
}

// Gives this showing its own number and a fresh video grant. ClickBuyAD remembers the number to
// recognise a reward that belongs to an earlier showing.
void Zintar_DaoJuBuyPanel::onShow() {
    ++showing_;
    videoGranted_ = false;
}

void Zintar_DaoJuBuyPanel::InitPanelUI(const std::string& daoJuName, const std::string& buySprite,
                                       const std::string& bigSprite, Zintar_DaoJuItem& item) {
    // ShowBuyPanel calls this before activating the panel, so the children are looked up here as
    // well rather than counting on onCreate having run. The found_ flag makes the second call
    // free.
    findChildren();
    // Kept so that bought can press this same button once the purchase is through.
    daoJuItem = &item;
    currentDaoJuName = daoJuName;
    const Zintar_DaoJuInfo* info = FindDaoJuInfo(daoJuName);
    if (info) {
        if (Zintar_i18nLabel* label = langueTitleLabel.get()) label->setI18n_string(std::string(info->titleKey));
        if (Zintar_i18nLabel* label = langueInfoLabel.get()) label->setI18n_string(std::string(info->infoKey));
    }
    // The texts show the table's prices; a purchase charges the table, never what a text says.
    if (Text* t = costText3.get()) t->setText(info ? std::to_string(info->price3) : std::string());
    // A name with no table row blanks both prices, so the last prop's price is not left beside it.
    if (Text* t = costText1.get()) t->setText(info ? std::to_string(info->price1) : std::string());
    if (!buySprite.empty()) setSprite(daoJuImage, buySprite);
    if (!bigSprite.empty()) {
        for (const Ref<Image>* image : {&buy3Image, &buy1Image, &buyAD1Image}) setSprite(*image, bigSprite);
    }
}

// Checks the prop and the wallet before touching the balance, so coins are not taken for something
// that cannot be delivered. For "Ball", a count of 3 charges 500 and a count of 1 charges 200; a
// count other than 3 would be charged the single price, so a new pack size needs its own case
// here.
void Zintar_DaoJuBuyPanel::buy(int count) {
    const Zintar_DaoJuInfo* info = FindDaoJuInfo(currentDaoJuName);
    if (!info) {
        log::warn("Zintar_DaoJuBuyPanel: '{}' is not a prop on offer; nothing is bought", currentDaoJuName);
        return;
    }
    Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance;
    if (!wallet) {
        log::error("Zintar_DaoJuBuyPanel: no wallet; nothing is bought");
        return;
    }
    // A short balance shows the wallet's toast; the panel stays.
    if (!wallet->SubGoldCount(count == 3 ? info->price3 : info->price1)) return;
    bought(count);
}

// The count goes up first: ClickDaoJuButton then sees showNum true and arms the prop. Called
// before the add, with none owned, it would open the buy panel again. If the manager reports the
// target reached, the prop is not armed but stays in the count.
void Zintar_DaoJuBuyPanel::bought(int count) {
    if (Zintar_DaoJuPanel* bar = daoJuPanel.get()) bar->AddDaoJuNum(currentDaoJuName, count);
    playSound("daoJu_buy_button");
    if (Zintar_DaoJuItem* item = daoJuItem.get()) item->ClickDaoJuButton();
    object().setActive(false);
}

// The prop name is checked before the video starts, so the player does not watch one for a prop
// that cannot be granted.
void Zintar_DaoJuBuyPanel::ClickBuyAD() {
    if (!FindDaoJuInfo(currentDaoJuName)) return;
    auto* sdk = pomeru::PomeruSDKManager::GetInstance();
    if (!sdk) {
        log::error("Zintar_DaoJuBuyPanel: no SDK facade; no video");
        return;
    }
    Ref<Zintar_DaoJuBuyPanel> self(this);
    // Copied now, because showing_ may have moved on by the time the video ends. Start a video in
    // showing 4, close and reopen the panel, and the reward arrives with 4 against 5 and is
    // dropped.
    const int showing = showing_;
    sdk->showRewardVideo(
        [self, showing] {
            Zintar_DaoJuBuyPanel* panel = self.get();
            // Once per showing, and only while that showing lasts.
            if (!panel || panel->showing_ != showing || panel->videoGranted_ || !panel->object().activeInHierarchy())
                return;
            // Set before the grant, so a second report of the same video finds it true and adds
            // nothing.
            panel->videoGranted_ = true;
            panel->bought(1);
        },
        [] {});
}

void Zintar_DaoJuBuyPanel::ClickCloseButton() {
    object().setActive(false);
}

} // namespace zintar
