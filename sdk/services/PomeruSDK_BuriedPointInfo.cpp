/*
 * Provides a cheat panel for developer mode that lists the stored keys and lets a tester edit or
 * delete them, add coins and switch the test video mode. The manager counts taps in one screen
 * corner, or takes a press on a shortcut button, and clones the panel into the scene's first
 * canvas. The panel fills one row per key and fills them again on each storage-change event, so an
 * edit made in a row comes back through storage. Manager and panel find each other through static
 * records that may be null, and button handlers hold Refs that they test on each press.
 */
#include "sdk/services/PomeruSDK_BuriedPointInfo.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/developer_mode.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_OtherTool.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

namespace log = platform::log;
using platform::SceneObject;
using platform::Vec2;

namespace {

// The first screen layer of the scene (persistent objects are not the scene's).
SceneObject* firstCanvas(SceneObject& object) {
    // Tests the object before its children, so an outer canvas wins over one nested inside it.
    if (object.getComponent<platform::Canvas>()) return &object;
    for (const auto& child : object.children())
        if (SceneObject* found = firstCanvas(*child)) return found;
    return nullptr;
}

SceneObject* sceneCanvas(platform::World& world) {
    for (SceneObject* root : world.roots()) {
        // A root that is being destroyed would take the panel down with it, so it is passed over
        // like the persistent ones.
        if (root->persistent() || root->isDestroying()) continue;
        if (SceneObject* found = firstCanvas(*root)) return found;
    }
    return nullptr;
}

bool devMode(const platform::World& world) {
    return platform::developerModeOn(world);
}

} // namespace

// ---------------------------------------------------------------- manager

void PomeruSDK_BuriedPointInfoManager::ResetStatics() {
    instance_.reset();
}

PomeruSDK_BuriedPointInfoManager* PomeruSDK_BuriedPointInfoManager::instance() {
    return liveComponent(instance_);
}

void PomeruSDK_BuriedPointInfoManager::onCreate() {
    registerStaticReset(&ResetStatics);
    instance_ = this;
}

// Clears the record just if it still points here: a newer manager may have overwritten it in
// onCreate, and the end of the old one must not wipe that.
void PomeruSDK_BuriedPointInfoManager::onDestroy() {
    if (instance_.get() == this) instance_.reset();
}

// Counts separate taps in the corner within a limited time. isTouch remembers that the finger was
// already there in the last frame, so a held finger counts once.
void PomeruSDK_BuriedPointInfoManager::onFrame() {
    // A cheat panel: outside developer mode no tap counts.
    if (!devMode(world())) {
        isTouch = IsStartTimeIn = false;
        time = 0;
        touchTimes = 0;
        return;
    }
    // The time runs from the first tap and later taps don't restart it, so the whole series must
    // fit into stayTime. When it runs out the count returns to 0, but isTouch stays, so a finger
    // still held down is not taken for a new tap.
    if (IsStartTimeIn) {
        time += world().clock().deltaTime();
        if (time >= stayTime) {
            time = 0;
            touchTimes = 0;
            IsStartTimeIn = false;
        }
    }
    const platform::Input* input = world().service<platform::Input>();
    const platform::Device* device = world().service<platform::Device>();
    bool qualifying = false;
    // One finger on the screen: a touch lifted this frame no longer is, unless it also went down in it.
    if (input && device && input->touchCount() == 1 &&
        (input->touch(0).phase != platform::TouchPhase::Ended || input->pointerPressedThisFrame())) {
        const Vec2 at = input->touch(0).position;
        // On a screen 1280 high this takes x up to 200 and y from 1080 upwards.
        qualifying = at.x <= 200 && at.y >= static_cast<float>(device->screenHeight()) - 200;
    }
    // Lifting the finger, sliding out of the corner or adding a second finger ends the tap; coming
    // back afterwards counts as a new one.
    if (!qualifying) {
        isTouch = false;
        return;
    }
    if (!isTouch) touchTimesAdd();
    isTouch = true;
}

// Starts the time window on each tap short of the target. The tap that reaches the target clears
// the count and the time before it opens the panel, so the next opening needs a full series again.
void PomeruSDK_BuriedPointInfoManager::touchTimesAdd() {
    ++touchTimes;
    if (touchTimes < touchTargetTimes) {
        IsStartTimeIn = true;
        return;
    }
    time = 0;
    touchTimes = 0;
    IsStartTimeIn = false;
    ShowBuriedPointInfoPanel();
}

// Reached from the tap count and from the shortcut button. Developer mode is tested here again
// because the shortcut may still be on screen after the mode was switched off. While a panel is
// recorded as open, the call does nothing.
void PomeruSDK_BuriedPointInfoManager::ShowBuriedPointInfoPanel() {
    if (!devMode(world())) {
        log::warn("埋点面板: developer mode is off");
        return;
    }
    if (PomeruSDK_BuriedPointInfoPanel::instance()) return;
    SceneObject* layer = sceneCanvas(world());
    if (!layer) {
        log::error("错误信息:场景中找不到Canvas 埋点弹窗弹出失败");
        return;
    }
    SceneObject* prototype = PomeruSDK_ResMgr::GetInstance().Load<SceneObject>(kPanelPath, false, true);
    SceneObject* panel = prototype ? templates().clone(*prototype, layer) : nullptr;
    // Covers both a prototype that was not found and a clone that failed.
    if (!panel) {
        log::error("埋点面板: {}/{} missing", PomeruSDK_GlobalValue::SdkForderName, kPanelPath);
        return;
    }
    panel->setName("BuriedPointInfoPanel");
    panel->setActive(true);
    panel->transform().setLocalScale({1, 1, 1});
    // The panel covers the layer from its top-left corner, whatever the layer's reference size.
    if (auto* rect = panel->getComponent<platform::RectLayout>()) rect->setAnchoredPosition({0, 0});
    BaseCloseOrShowBuriedPointInfoPanel(true);
}

// Shortcut and panel take turns: opening the panel hides the button and closing it brings the
// button back. Without a shortcut this does nothing.
void PomeruSDK_BuriedPointInfoManager::BaseCloseOrShowBuriedPointInfoPanel(bool isShow) {
    if (SceneObject* button = showBuriedPointInfoBtnObj.get()) button->setActive(!isShow);
}

// Builds a text button under the manager's object and places it relative to the centre. On a 720
// by 1280 canvas, fromTop 100 gives -360 + 100 = -260 across and 640 - 100 = 540 up. The second
// shortcut, at 160, lands at 480, clear of the first because each is 26 high.
SceneObject& PomeruSDK_BuriedPointInfoManager::makeShortcut(std::string_view name, std::string_view text,
                                                            float fromTop) {
    SceneObject& button = world().createObject(std::string(name), &object());
    auto& rect = button.addComponent<platform::RectLayout>();
    auto& label = button.addComponent<platform::Text>();
    label.setText(std::string(text));
    label.setFontSize(20);
    label.setAlignment(platform::TextAlignment::MiddleCenter);
    button.addComponent<platform::Button>();
    // Measured after the text and font size are set, since the button's width is taken from its
    // label.
    const float width = platform::layoutSizesOf(button).preferred.x;
    rect.setSizeDelta({width, 26});
    const auto* canvasRect = object().getComponent<platform::RectLayout>();
    const platform::Device* device = world().service<platform::Device>();
    // Takes the canvas's own size if it has one, then the device's screen size, then 720 by 1280.
    Vec2 screen = canvasRect ? canvasRect->rect().size()
                             : Vec2(static_cast<float>(device ? device->screenWidth() : 720),
                                    static_cast<float>(device ? device->screenHeight() : 1280));
    rect.setAnchoredPosition({-screen.x / 2 + 100, screen.y / 2 - fromTop});
    return button;
}

// Also switches the game's test mode, which therefore follows this button on and off. Repeated
// calls with true keep the button that is already there.
void PomeruSDK_BuriedPointInfoManager::ShowBuriedPointBtn(bool isShow) {
    PomeruSDK_GlobalValue::GameTestMode(isShow);
    if (!isShow) {
        if (SceneObject* button = showBuriedPointInfoBtnObj.get()) button->destroy();
        // Dropped at once, so a following call with true builds a new button however late the old
        // one goes away.
        showBuriedPointInfoBtnObj.reset();
        return;
    }
    if (showBuriedPointInfoBtnObj.get()) return;
    SceneObject& button = makeShortcut(kPanelButtonName, "点击打开埋点面板", 100);
    platform::Ref<PomeruSDK_BuriedPointInfoManager> self = this;
    button.getComponent<platform::Button>()->onClick.add([self] {
        if (auto* manager = self.get()) manager->ShowBuriedPointInfoPanel();
    });
    showBuriedPointInfoBtnObj = &button;
    // The toggle that leads here sits on the panel itself, so the panel is usually open; the
    // button stays hidden until the panel's close button shows it.
    if (PomeruSDK_BuriedPointInfoPanel::instance()) button.setActive(false);
}

// Works like ShowBuriedPointBtn, but leaves the test mode alone, and its button stays visible
// while the panel is open.
void PomeruSDK_BuriedPointInfoManager::ShowLogBtn(bool isShow) {
    if (!isShow) {
        if (SceneObject* button = showLogBtnObj.get()) button->destroy();
        showLogBtnObj.reset();
        return;
    }
    if (showLogBtnObj.get()) return;
    SceneObject& button = makeShortcut(kLogButtonName, "点击打开Log面板", 160);
    platform::Ref<PomeruSDK_BuriedPointInfoManager> self = this;
    button.getComponent<platform::Button>()->onClick.add([self] {
        if (auto* manager = self.get()) manager->ShowLogInfoPanel();
    });
    showLogBtnObj = &button;
}

void PomeruSDK_BuriedPointInfoManager::describe(nlohmann::json& out) const {
    out["developerMode"] = devMode(world());
    out["touchTimes"] = touchTimes;
    out["time"] = time;
    out["IsStartTimeIn"] = IsStartTimeIn;
    out["isTouch"] = isTouch;
    out["panelOpen"] = PomeruSDK_BuriedPointInfoPanel::instance() != nullptr;
}

// ---------------------------------------------------------------- panel

void PomeruSDK_BuriedPointInfoPanel::ResetStatics() {
    instance_.reset();
}

PomeruSDK_BuriedPointInfoPanel* PomeruSDK_BuriedPointInfoPanel::instance() {
    return liveComponent(instance_);
}

void PomeruSDK_BuriedPointInfoPanel::settings(platform::SettingsVisitor& s) {
    s("itemPre", itemPre);
    s("itemPa", itemPa);
    s("edi_AddGoldVal", edi_AddGoldVal);
    s("tog_ShowBtn", tog_ShowBtn);
    s("tog_ShowLogBtn", tog_ShowLogBtn);
    s("lab_videoTestStatue", lab_videoTestStatue);
}

void PomeruSDK_BuriedPointInfoPanel::onStart() {
    // A second run would add the storage listener and the button handlers again, and one press
    // would then act twice.
    if (started_) return;
    started_ = true;
    if (!PomeruSDK_ConfigData::isVertical) object().transform().setLocalScale({0.8f, 0.8f, 0});
    registerStaticReset(&ResetStatics);
    instance_ = this;
    PomeruSDK_EventCenter::GetInstance().AddEventListener(event_names::kOnStorageChange, *this,
                                                          &PomeruSDK_BuriedPointInfoPanel::ShowStorageInfo);
    // Tells onDestroy that there is a listener to remove; a panel destroyed before its start has
    // none.
    listening_ = true;
    ShowStorageInfo();
    showVideoStatue();

    PomeruSDK_BuriedPointInfoManager* manager = PomeruSDK_BuriedPointInfoManager::instance();
    platform::Ref<PomeruSDK_BuriedPointInfoPanel> self = this;
    if (platform::Toggle* toggle = tog_ShowBtn.get()) {
        // Shows whether the shortcut exists at present. It is set silently and before the handler
        // is added, because a notification would run ShowBuriedPointBtn and change the test mode
        // just by opening the panel.
        toggle->setIsOnWithoutNotify(manager && manager->showBuriedPointInfoBtnObj.get());
        toggle->onValueChanged.add([](bool isOn) {
            if (auto* m = PomeruSDK_BuriedPointInfoManager::instance()) m->ShowBuriedPointBtn(isOn);
        });
    }
    if (platform::Toggle* toggle = tog_ShowLogBtn.get()) {
        toggle->setIsOnWithoutNotify(manager && manager->showLogBtnObj.get());
        toggle->onValueChanged.add([](bool isOn) {
            if (auto* m = PomeruSDK_BuriedPointInfoManager::instance()) m->ShowLogBtn(isOn);
        });
    }
    // The buttons are named by the event they raise.
    for (std::string_view name : {"close", "changeTestVideoStatue", "cancelAll", "addCoin"}) {
        // The object's name doubles as the event name that ButtonClick compares, so renaming a
        // button in the panel cuts it off from its action. A missing button is logged and the
        // others still work.
        SceneObject* found = object().findInDescendants(name);
        if (platform::Button* button = found ? found->getComponent<platform::Button>() : nullptr) {
            button->onClick.add([self, eveName = std::string(name)] {
                if (auto* panel = self.get()) panel->ButtonClick(eveName);
            });
        } else {
            log::warn("埋点面板: no button '{}'", name);
        }
    }
}

// Takes the listener out so that the event centre doesn't call a panel that is gone, then clears
// the record if it still points here.
void PomeruSDK_BuriedPointInfoPanel::onDestroy() {
    if (listening_) {
        PomeruSDK_EventCenter::GetInstance().RemoveEventListener(event_names::kOnStorageChange, *this,
                                                                 &PomeruSDK_BuriedPointInfoPanel::ShowStorageInfo);
        listening_ = false;
    }
    if (instance_.get() == this) instance_.reset();
}

// Runs once at start and again on each storage change, so deleting or rewriting a key refreshes
// the list without further calls from the rows.
void PomeruSDK_BuriedPointInfoPanel::ShowStorageInfo() {
    SceneObject* pre = itemPre.get();
    SceneObject* pa = itemPa.get();
    if (!pre || !pa) {
        log::warn("埋点面板: no row template or list");
        return;
    }
    const PomeruSDK_KeyTable keys = PomeruSDK_StorageMgr::GetInstance().GetAllKey();
    const std::vector<SceneObject*> rows =
        PomeruSDK_OtherTool::cloneItemsPool(*pre, *pa, static_cast<int>(keys.size()));
    // Row i shows key i, which rests on cloneItemsPool returning no more rows than the number
    // asked for.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SceneObject& row = *rows[i];
        platform::Vec3 position = row.transform().localPosition();
        position.z = 0;
        row.transform().setLocalPosition(position);
        row.transform().setLocalScale({1, 1, 1});
        if (auto* item = row.getComponent<PomeruSDK_BuriedPointInfoItem>())
            item->InitInfo(keys[i].first, keys[i].second);
    }
    // The list's size follows the key count at kRowHeight each, so an empty store gives 0.
    PomeruSDK_OtherTool::setHOrW(pa, static_cast<float>(keys.size()) * kRowHeight, 0);
}

// Accepts a whole number from 1 to kMaxAddCoin with spaces around it, so " 25 " gives 25. "25x" is
// refused because reading stops before the end, "+5" because from_chars takes no plus sign, "0"
// and "-3" as too small, and 99999999999 because it overflows 32 bits. A text of spaces alone is
// empty after trimming and is refused as well.
std::optional<std::int32_t> PomeruSDK_BuriedPointInfoPanel::coinAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > kMaxAddCoin) return std::nullopt;
    return value;
}

void PomeruSDK_BuriedPointInfoPanel::showVideoStatue() {
    if (platform::Text* label = lab_videoTestStatue.get())
        label->setText(PomeruSDK_GlobalValue::isTestVideo ? "Test" : "Normal");
}

// Runs the action whose name the pressed button carries; an unknown name does nothing.
void PomeruSDK_BuriedPointInfoPanel::ButtonClick(std::string_view eveName) {
    // The panel only opens in developer mode; its cheats stay shut if that changes while it is open.
    if (!devMode(world())) {
        log::warn("埋点面板: developer mode is off");
        return;
    }
    if (eveName == "close") {
        // The shortcut hidden at opening comes back here, before the panel object is destroyed.
        if (auto* manager = PomeruSDK_BuriedPointInfoManager::instance())
            manager->BaseCloseOrShowBuriedPointInfoPanel(false);
        object().destroy();
    } else if (eveName == "changeTestVideoStatue") {
        PomeruSDK_GlobalValue::isTestVideo = !PomeruSDK_GlobalValue::isTestVideo;
        showVideoStatue();
    } else if (eveName == "cancelAll") {
        // Passes no key, where a row's cancel button passes its own.
        PomeruSDK_StorageMgr::GetInstance().DelateKey();
    } else if (eveName == "addCoin") {
        // Without an input field the text is empty, which coinAmount refuses, so no coins are
        // added.
        const std::string text = edi_AddGoldVal.get() ? edi_AddGoldVal->text() : std::string();
        if (std::optional<std::int32_t> amount = coinAmount(text)) {
            PomeruSDK_CoinData::AddCoin(*amount, 0);
        } else {
            log::warn("埋点面板: addCoin needs a whole number from 1 to {}; {} characters given: nothing added",
                      kMaxAddCoin, text.size());
        }
    }
}

void PomeruSDK_BuriedPointInfoPanel::describe(nlohmann::json& out) const {
    out["isTestVideo"] = PomeruSDK_GlobalValue::isTestVideo;
    out["rows"] = PomeruSDK_StorageMgr::GetInstance().GetAllKey().size();
}

// ---------------------------------------------------------------- row

void PomeruSDK_BuriedPointInfoItem::settings(platform::SettingsVisitor& s) {
    s("btn_cancel", btn_cancel);
    s("btn_fixed", btn_fixed);
    s("edi_val", edi_val);
    s("tog_check", tog_check);
    s("scrollView", scrollView);
    s("scrollView_content", scrollView_content);
    s("lab_scrollView", lab_scrollView);
    s("lab_keyName", lab_keyName);
}

// Connects the row's controls once. The handlers read keyName when pressed instead of keeping a
// copy, because InitInfo can give the row another key later. A row that has no key yet ignores
// both buttons.
void PomeruSDK_BuriedPointInfoItem::onCreate() {
    if (bound_) return;
    bound_ = true;
    platform::Ref<PomeruSDK_BuriedPointInfoItem> self = this;
    if (platform::Button* cancel = btn_cancel.get() ? btn_cancel->getComponent<platform::Button>() : nullptr) {
        cancel->onClick.add([self] {
            if (auto* item = self.get(); item && !item->keyName.empty())
                PomeruSDK_StorageMgr::GetInstance().DelateKey(item->keyName);
        });
    }
    if (platform::Button* fixed = btn_fixed.get() ? btn_fixed->getComponent<platform::Button>() : nullptr) {
        fixed->onClick.add([self] {
            auto* item = self.get();
            if (!item || item->keyName.empty()) return;
            const std::string text = item->edi_val.get() ? item->edi_val->text() : std::string();
            PomeruSDK_StorageMgr::GetInstance().FixedKey(item->keyName, text);
            // Uses the notifying setter so that the toggle's handler can swap the edit field for
            // the reading view once the value is stored.
            if (platform::Toggle* toggle = item->tog_check.get()) toggle->setIsOn(true);
        });
    }
    if (platform::Toggle* toggle = tog_check.get()) {
        toggle->onValueChanged.add([self](bool isOn) {
            if (auto* item = self.get()) item->showView(isOn);
        });
        // The handler runs on changes, so the starting state has to be applied by hand.
        showView(toggle->isOn());
    }
}

// Shows one of the two views at a time: true gives the scrolling text, false the edit field.
void PomeruSDK_BuriedPointInfoItem::showView(bool view) {
    if (SceneObject* v = scrollView.get()) v->setActive(view);
    if (platform::InputField* field = edi_val.get()) field->object().setActive(!view);
}

// Fills a row for a key, new or reused. typeName just serves to fetch the value and is not kept.
// The toggle is left as it is, so a refreshed row stays in its reading or editing view.
void PomeruSDK_BuriedPointInfoItem::InitInfo(const std::string& key, const std::string& typeName) {
    keyName = key;
    if (platform::Text* label = lab_keyName.get()) label->setText(key);
    setTxtVal(PomeruSDK_StorageMgr::GetInstance().GetValInBuriedPointInfo(typeName, key));
}

// Puts the same text into the edit field and the label, so both views agree after a refresh. The
// field is set silently, so that a refill isn't reported as an edit.
void PomeruSDK_BuriedPointInfoItem::setTxtVal(const std::string& txt) {
    if (platform::InputField* field = edi_val.get()) field->setTextWithoutNotify(txt);
    if (platform::Text* label = lab_scrollView.get()) {
        // Set before the measuring below, which depends on the new text.
        label->setText(txt);
        SceneObject* content = scrollView_content.get();
        auto* contentRect = content ? content->getComponent<platform::RectLayout>() : nullptr;
        auto* viewRect = scrollView.get() ? scrollView->getComponent<platform::RectLayout>() : nullptr;
        if (contentRect) {
            // The label's preferred height with its margins, at least the view's.
            const float preferred =
                platform::layoutSizesOf(label->object(), contentRect->rect().width - 16).preferred.y;
            // The text wraps 16 short of the content's width, so at 400 it wraps at 384. With a
            // view 160 high, a text of 100 gives max(108, 160) = 160 and one of 300 gives 308.
            // Without a view the minimum is 0 and the text alone decides.
            const float view = viewRect ? viewRect->sizeDelta().y : 0;
            PomeruSDK_OtherTool::setHOrW(contentRect, std::max(preferred + 8, view), 0);
        }
    }
}

void PomeruSDK_BuriedPointInfoItem::describe(nlohmann::json& out) const {
    out["keyName"] = keyName;
}

} // namespace pomeru
