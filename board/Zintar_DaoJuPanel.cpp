/*
 * Keeps the prop counts in step between memory, the button labels and the key-value store, and
 * passes button presses on to the game manager. onCreate registers the panel, then onStart loads
 * the counts and connects the buttons. Changes made between the two go straight to the store,
 * where onStart picks them up; later ones update the loaded entry and are written through. Arming
 * a prop shows the cancel panel and leaves the count as it is.
 */
#include "board/Zintar_DaoJuPanel.hpp"

#include <nlohmann/json.hpp>

#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

namespace zintar {

void Zintar_DaoJuPanel::onCreate() {
    Instance = this;
    cancelPanel = object().find("CancelPanel");
}

void Zintar_DaoJuPanel::onStart() {
    Ref<Zintar_DaoJuPanel> self(this);
    for (std::size_t i = 0; i < kDaoJuNames.size(); ++i) {
        Item& entry = items[i];
        entry.name = kDaoJuNames[i];
        entry.button = object().find(entry.name);
        if (!entry.button) {
            // The loop goes on, so one absent button does not stop the other props from being set
            // up.
            log::error("Zintar_DaoJuPanel: no prop button '{}'", entry.name);
            continue;
        }
        if (SceneObject* num = entry.button->find("Count/Num")) entry.numText = num->getComponent<Text>();
        setNum(entry, store().getInt(CountKey(entry.name), 0));
        if (auto* button = entry.button->getComponent<Button>()) {
            // The callback owns its copy of the name and holds the panel through a Ref, so it does
            // nothing once the panel is gone.
            std::string name = entry.name;
            button->onClick.add([self, name] {
                if (self) self->ClickDaoJuButton(name);
            });
        }
    }
    if (SceneObject* panel = cancelPanel.get()) {
        if (auto* button = panel->getComponent<Button>()) {
            button->onClick.add([self] {
                if (self) self->ClickCancelPanel();
            });
        }
    }
    // Set last: from here on AddDaoJuNum trusts the loaded counts instead of the store.
    started_ = true;
}

void Zintar_DaoJuPanel::onDestroy() {
    // The check keeps a panel that has registered itself since then from being cleared by the
    // older one.
    if (Instance == this) Instance = nullptr;
}

void Zintar_DaoJuPanel::describe(nlohmann::json& node) const {
    for (const Item& entry : items) {
        // Names are empty until onStart fills them in, so a panel that has not started reports no
        // counts.
        if (!entry.name.empty()) node["counts"][entry.name] = entry.mNum;
    }
}

Zintar_DaoJuPanel::Item* Zintar_DaoJuPanel::item(std::string_view daoJuName) {
    for (Item& entry : items) {
        if (!entry.name.empty() && entry.name == daoJuName) return &entry;
    }
    return nullptr;
}

int Zintar_DaoJuPanel::DaoJuNum(std::string_view daoJuName) const {
    for (const Item& entry : items) {
        if (!entry.name.empty() && entry.name == daoJuName) return entry.mNum;
    }
    return 0;
}

void Zintar_DaoJuPanel::setNum(Item& entry, int num) {
    entry.mNum = num;
    if (Text* text = entry.numText.get()) text->setText(std::to_string(num));
}

void Zintar_DaoJuPanel::AddDaoJuNum(const std::string& daoJuName, int num) {
    // Before the bar has started the counts are not loaded: the store is changed directly.
    if (!started_) {
        for (std::string_view known : kDaoJuNames) {
            // With 2 stored, adding 3 writes 5, and onStart then reads 5. Names outside
            // kDaoJuNames match nothing and leave the store untouched.
            if (known == daoJuName) store().setInt(CountKey(daoJuName), store().getInt(CountKey(daoJuName), 0) + num);
        }
        return;
    }
    Item* entry = item(daoJuName);
    if (!entry) return;
    setNum(*entry, entry->mNum + num);
    store().setInt(CountKey(entry->name), entry->mNum);
}

void Zintar_DaoJuPanel::SubDaoJuNum(const std::string& daoJuName, int num) {
    // Negating the amount gives subtraction the same handling before and after start as addition.
    AddDaoJuNum(daoJuName, -num);
}

void Zintar_DaoJuPanel::HideCancelPanelAndButton() {
    if (SceneObject* panel = cancelPanel.get()) panel->setActive(false);
}

void Zintar_DaoJuPanel::ClickDaoJuButton(const std::string& daoJuName) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager || manager->GetTargetScore()) return;
    Item* entry = item(daoJuName);
    if (!entry) return;
    if (entry->mNum <= 0) {
        log::info("Zintar_DaoJuPanel: no '{}' left", daoJuName);
        return;
    }
    HideCancelPanelAndButton();
    if (SceneObject* panel = cancelPanel.get()) panel->setActive(true);
    // Three sounds are requested: one now, one after 0.5 s and a different one after 1 s.
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) {
        audio->PlayAudio("daoJu_use1");
        audio->PlayAudioDelayTime(0.5f, "daoJu_use1");
        audio->PlayAudioDelayTime(1.0f, "daoJu_use2");
    }
    // "LaBa" has its own entry point in the manager; the other props are created by name.
    if (daoJuName == "LaBa") {
        manager->UseLaba();
    } else {
        manager->CreateDaoju(daoJuName);
    }
}

void Zintar_DaoJuPanel::ClickCancelPanel() {
    // Hidden before the manager is looked up, so the panel closes even when there is no manager.
    HideCancelPanelAndButton();
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->CancelDaoju();
    // Shooting comes back only for a block that has appeared with its body.
    manager->EnableShootIfReady();
    manager->isLaba = false;
}

} // namespace zintar
