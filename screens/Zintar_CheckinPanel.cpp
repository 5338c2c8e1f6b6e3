/*
 * Shows the check-in calendar and pays the day's reward into the coin and prop panels. Each
 * showing gets a new number, clears the claimed flag and refreshes the day items from the shared
 * check-in data. The plain button and the video's callback both end in claim, which compares the
 * showing number, checks in, pays and closes the screen. The check-in event refreshes the items in
 * between, so its listener is added on creation and removed on destruction.
 */
#include "screens/Zintar_CheckinPanel.hpp"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "screens/Zintar_CoinPanel.hpp"
#include "screens/Zintar_DaoJuPanel.hpp"
#include "screens/Zintar_PanelAnima.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace zintar {

using pomeru::PomeruSDK_CHECK_IN_STATE;
using pomeru::PomeruSDK_CheckData;

namespace {

void setActive(SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

const char* stateName(PomeruSDK_CHECK_IN_STATE state) {
    switch (state) {
    case PomeruSDK_CHECK_IN_STATE::CHECKED: return "CHECKED";
    case PomeruSDK_CHECK_IN_STATE::CHECKING: return "CHECKING";
    case PomeruSDK_CHECK_IN_STATE::UN_CHECK: return "UN_CHECK";
    }
    return "?";
}

// Without a wallet the coins are only logged as an error; the claim that called this still closes
// the screen.
void addCoins(int count) {
    if (Zintar_CoinPanel* wallet = Zintar_CoinPanel::Instance) {
        wallet->AddGoldCount(count);
    } else {
        log::error("Zintar_CheckinPanel: no wallet for {} coins", count);
    }
}

void addProp(const char* name, int count) {
    if (Zintar_DaoJuPanel* props = Zintar_DaoJuPanel::Instance) {
        props->AddDaoJuNum(name, count);
    } else {
        log::error("Zintar_CheckinPanel: no prop bar for {} x {}", count, name);
    }
}

} // namespace

// ---- day item ----

void Zintar_CheckinItem::bind() {
    // Runs its lookups once, whether Init or onCreate comes first, so the panel can fill an item
    // that has not been created yet.
    if (bound_) return;
    bound_ = true;
    curDay = object().find("CurDay");
    hasCheck = object().find("HasCheck");
    dayText = object().find("DayText");
    if (SceneObject* parent = object().parent()) checkinPanel = parent->getComponentInParent<Zintar_CheckinPanel>();
}

void Zintar_CheckinItem::onCreate() {
    bind();
}

void Zintar_CheckinItem::describe(nlohmann::json& node) const {
    node["state"] = stateName(state);
}

void Zintar_CheckinItem::Init(int /*day*/, PomeruSDK_CHECK_IN_STATE dayState) {
    bind();
    state = dayState;
    setActive(curDay.get(), dayState == PomeruSDK_CHECK_IN_STATE::CHECKING);
    setActive(hasCheck.get(), dayState == PomeruSDK_CHECK_IN_STATE::CHECKED);
}

// ---- screen ----

void Zintar_CheckinPanel::settings(SettingsVisitor& s) {
    s("checkItemParent", checkItemParent);
    s("GetButton", GetButton);
    s("ADGetButton", ADGetButton);
}

void Zintar_CheckinPanel::describe(nlohmann::json& node) const {
    node["checkingDay"] = checkingDay;
    node["claimed"] = claimed_;
}

void Zintar_CheckinPanel::onCreate() {
    SceneObject& self = object();
    if (!checkItemParent) checkItemParent = self.find("BG/Days");
    if (!checkItemParent) log::error("Zintar_CheckinPanel '{}': no day items \"BG/Days\"", self.path());
    // Returns null both when the path is missing and when the object there has no Button; the
    // panel then works without that button.
    auto button = [&self](std::string_view path) -> Button* {
        SceneObject* found = self.find(path);
        Button* b = found ? found->getComponent<Button>() : nullptr;
        if (!b) log::warn("Zintar_CheckinPanel '{}': no button \"{}\"", self.path(), path);
        return b;
    };
    if (!GetButton) GetButton = button("BG/GetButton");
    if (!ADGetButton) ADGetButton = button("BG/ADGetButton");
    // The click callbacks hold a Ref rather than a plain pointer, so a click after the panel is
    // gone does nothing.
    Ref<Zintar_CheckinPanel> ref(this);
    if (Button* b = GetButton.get())
        b->onClick.add([ref] {
            if (ref) ref->GetClick();
        });
    if (Button* b = ADGetButton.get())
        b->onClick.add([ref] {
            if (ref) ref->ADGetClick();
        });
    // The items follow every check-in while the screen lives.
    pomeru::PomeruSDK_EventCenter::GetInstance().AddEventListener(PomeruSDK_CheckData::ON_CHECK_IN, *this,
                                                                  &Zintar_CheckinPanel::Init);
}

void Zintar_CheckinPanel::onDestroy() {
    pomeru::PomeruSDK_EventCenter::GetInstance().RemoveEventListener(PomeruSDK_CheckData::ON_CHECK_IN, *this,
                                                                     &Zintar_CheckinPanel::Init);
}

void Zintar_CheckinPanel::onShow() {
    // A new showing: the calendar as it is now, and a claim not yet made.
    ++showing_;
    claimed_ = false;
    PomeruSDK_CheckData::OnInit();
    // Read after OnInit, so that the day number comes from the reloaded calendar.
    checkingDay = PomeruSDK_CheckData::GetTodayNum();
    Init();
}

void Zintar_CheckinPanel::Init() {
    SceneObject* parent = checkItemParent.get();
    if (!parent) return;
    const std::vector<PomeruSDK_CHECK_IN_STATE>& states = PomeruSDK_CheckData::checkStatue;
    std::size_t i = 0;
    // Only children with an item component are counted, so other objects under the parent do not
    // shift the days. The first item gets states[0] as day 1; with only three states, the fourth
    // item shows as UN_CHECK.
    for (const auto& child : parent->children()) {
        auto* item = child->getComponent<Zintar_CheckinItem>();
        if (!item) continue;
        item->Init(static_cast<int>(i) + 1, i < states.size() ? states[i] : PomeruSDK_CHECK_IN_STATE::UN_CHECK);
        ++i;
    }
}

// The multiple scales amounts, not kinds: day 7 claimed with 2 pays 6 "Magnet" and 6 "Ball", and
// day 3 pays 600 coins. A day outside 1 to 7 pays nothing and logs a warning.
void Zintar_CheckinPanel::GetCheckReward(int day, int multiple) {
    switch (day) {
    case 1: addCoins(100 * multiple); break;
    case 2: addProp("Magnet", multiple); break;
    case 3: addCoins(300 * multiple); break;
    case 4: addProp("Bomb", 2 * multiple); break;
    case 5: addCoins(500 * multiple); break;
    case 6: addProp("Bomb", 2 * multiple); break;
    case 7:
        addProp("Magnet", 3 * multiple);
        addProp("Ball", 3 * multiple);
        break;
    default: log::warn("Zintar_CheckinPanel: day {} has no reward", day); break;
    }
}

void Zintar_CheckinPanel::claim(int multiple, int showing) {
    // A video started in showing 3 that succeeds in showing 4 carries the old number and is
    // refused. The number stays the same while the panel is merely closed, so the active check is
    // needed as well.
    if (showing != showing_ || claimed_ || !object().activeInHierarchy()) {
        log::info("Zintar_CheckinPanel: this showing's reward is already claimed or gone; nothing is paid");
        return;
    }
    // Set before the check-in and kept even if that fails, so a second call in this showing stops
    // at the test above.
    claimed_ = true;
    if (PomeruSDK_CheckData::Checkin()) {
        // The day the check-in counted: today's number once it is checked.
        const int day = PomeruSDK_CheckData::GetTodayNum();
        log::info("Zintar_CheckinPanel: day {} claimed x{}", day, multiple);
        GetCheckReward(day, multiple);
    } else {
        log::warn("Zintar_CheckinPanel: today was already checked in; nothing is paid");
    }
    // Closes the screen on both outcomes, paid or already checked in.
    Zintar_PanelAnima::Hide(object());
}

void Zintar_CheckinPanel::GetClick() {
    claim(1, showing_);
}

void Zintar_CheckinPanel::ADGetClick() {
    // Spares the player a video whose reward claim would refuse anyway.
    if (claimed_) return;
    pomeru::PomeruSDKManager* sdk = pomeru::PomeruSDKManager::Instance();
    if (!sdk) {
        log::error("Zintar_CheckinPanel: no SDK for the video");
        return;
    }
    // Copied now, because showing_ may have moved on by the time the callback runs.
    const int showing = showing_;
    sdk->showRewardVideo(
        [ref = Ref<Zintar_CheckinPanel>(this), showing] {
            if (ref) ref->claim(2, showing);
        },
        [] {});
}

} // namespace zintar
