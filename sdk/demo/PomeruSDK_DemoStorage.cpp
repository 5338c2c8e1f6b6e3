/*
 * Writes, reads and deletes one stored key per value kind and lists the key registry beneath. The
 * member kind selects both the key and the typed call, so set, get and delete all act on the
 * button chosen last. Storage announces changes through the event center, which calls
 * ShowRegistry, so the button handlers don't refresh the list themselves. The listener is added in
 * onCreate and must be removed in onDestroy, as it is bound to this object.
 */
#include "sdk/demo/PomeruSDK_DemoStorage.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

namespace pomeru {

using namespace platform;

namespace {
// "Int" for "int": the child names of the kind buttons.
std::string buttonName(std::string_view kind) {
    // Raises the first letter by ASCII arithmetic, which holds for a lowercase a to z: "float"
    // becomes "Kinds/Float". The child names in the scene must match this form.
    std::string name(kind);
    if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return "Kinds/" + name;
}
} // namespace

void PomeruSDK_DemoStorage::settings(SettingsVisitor& s) {
    PomeruSDK_DemoSection::settings(s);
    s("kind", kind);
}

void PomeruSDK_DemoStorage::describe(nlohmann::json& out) const {
    PomeruSDK_DemoSection::describe(out);
    out["key"] = PomeruSDK_StorageMgr::FullKey(KeyOf(kind), true);
}

void PomeruSDK_DemoStorage::onCreate() {
    // k is captured by value; it views a string literal in kKinds, so it stays valid as long as
    // the handler does.
    for (std::string_view k : kKinds) OnButton(buttonName(k), [this, k] { ChooseKind(k); });
    OnButton("Buttons/Set", [this] { SetValue(); });
    OnButton("Buttons/Get", [this] { GetValue(); });
    OnButton("Buttons/Delete", [this] { DeleteValue(); });
    PomeruSDK_EventCenter::GetInstance().AddEventListener(PomeruSDK_StorageMgr::ON_STORAGE_CHANGE, *this,
                                                          &PomeruSDK_DemoStorage::ShowRegistry);
    // Lets onDestroy skip the removal when onCreate did not run.
    listening_ = true;
    ChooseKind(kind);
    // Fills the list once by hand, since no storage event need have come yet.
    ShowRegistry();
    Say("选择类型，再存、取或删除", "Choose a kind, then set, get or delete");
}

void PomeruSDK_DemoStorage::onDestroy() {
    if (!listening_) return;
    PomeruSDK_EventCenter::GetInstance().RemoveEventListener(PomeruSDK_StorageMgr::ON_STORAGE_CHANGE, *this,
                                                             &PomeruSDK_DemoStorage::ShowRegistry);
}

void PomeruSDK_DemoStorage::ChooseKind(std::string_view chosen) {
    // onCreate passes kind itself, so chosen can view the very string being assigned. The
    // temporary copy is complete before kind changes.
    kind = std::string(chosen);
    for (std::string_view k : kKinds) Highlight(buttonName(k), k == kind);
}

void PomeruSDK_DemoStorage::SetValue() {
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    const std::string key = KeyOf(kind);
    // One counter serves all four kinds, so each click gives a fresh value. The first click stores
    // 41, 3.5, "hello 1" or true, depending on the kind; a second click on int stores 42, and on
    // bool false.
    ++sets_;
    std::string shown;
    if (kind == "int") {
        // The last argument asks for the game-name prefix. Get, delete and FullKey must pass the
        // same value, or they would address another key.
        storage.SetInt(key, 40 + sets_, true);
        shown = std::to_string(40 + sets_);
    } else if (kind == "float") {
        const float value = 0.5f * static_cast<float>(sets_) + 3.0f;
        storage.SetFloat(key, value, true);
        shown = fmt::format("{}", value);
    } else if (kind == "string") {
        shown = fmt::format("hello {}", sets_);
        storage.SetString(key, shown, true);
    } else {
        const bool value = sets_ % 2 == 1;
        storage.SetBool(key, value, true);
        shown = value ? "true" : "false";
    }
    const std::string full = PomeruSDK_StorageMgr::FullKey(key, true);
    Say(fmt::format("已存 {} = {}", full, shown), fmt::format("Set {} = {}", full, shown));
}

void PomeruSDK_DemoStorage::GetValue() {
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    const std::string key = KeyOf(kind);
    const std::string full = PomeruSDK_StorageMgr::FullKey(key, true);
    // Checked first because the getters take a default: a missing int would otherwise read as 0,
    // just like a stored 0.
    if (!storage.JudgeHasKey(key, true)) {
        Say(fmt::format("{} 没有值", full), fmt::format("{} holds nothing", full));
        return;
    }
    std::string shown;
    if (kind == "int") {
        shown = std::to_string(storage.GetInt(key, 0, true));
    } else if (kind == "float") {
        shown = fmt::format("{}", storage.GetFloat(key, 0, true));
    } else if (kind == "string") {
        shown = storage.GetString(key, "", true);
    } else {
        shown = storage.GetBool(key, false, true) ? "true" : "false";
    }
    Say(fmt::format("读取 {} = {}", full, shown), fmt::format("Got {} = {}", full, shown));
}

void PomeruSDK_DemoStorage::DeleteValue() {
    const std::string key = KeyOf(kind);
    PomeruSDK_StorageMgr::GetInstance().DelateKey(key, true);
    const std::string full = PomeruSDK_StorageMgr::FullKey(key, true);
    Say(fmt::format("已删除 {}", full), fmt::format("Deleted {}", full));
}

void PomeruSDK_DemoStorage::ShowRegistry() {
    platform::Text* list = TextAt("Registry");
    if (!list) return;
    std::string text = Tr("\"allKey\" 登记的键：", "Keys in \"allKey\":");
    // Taken as a copy, so the loop walks a table of its own. Each entry gives one line with the
    // full text of the key and its type in brackets.
    const PomeruSDK_KeyTable keys = PomeruSDK_StorageMgr::GetInstance().GetAllKey();
    if (keys.empty()) text += Tr(" 无", " none");
    for (const auto& [key, type] : keys) text += fmt::format("\n{}  ({})", key, type);
    list->setText(text);
}

} // namespace pomeru
