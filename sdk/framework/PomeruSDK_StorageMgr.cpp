/*
 * Stores typed values under optionally prefixed keys and keeps a registry, itself a JSON text in
 * the same store, that maps each full key to its type name. Setters write the value and then
 * register the key; getters register it and store the default when no value of that type exists,
 * so reading can also write. The registry lets a value be shown, changed from text or deleted by
 * key alone. Changes are announced through the event center, with extra events for the sound,
 * music, vibration, volume and gold keys. Without a store, reads fall back to defaults or empty
 * results and writes do nothing.
 */
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/storage/key_value_store.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"

namespace pomeru {

using namespace platform;

namespace {

// These words are saved in the registry, so changing one would leave keys registered under the old
// word without a matching type.
constexpr std::string_view kString = "string";
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kBool = "bool";

// The cast to unsigned char matters: isspace and tolower are undefined for negative char values,
// which bytes above 127 can be.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "true" or "false" in any case, white space around it ignored.
std::optional<bool> parseBoolWord(std::string_view text) {
    text = trimmed(text);
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

// Accepts a whole number only: " +12 " gives 12, while "12px", "1.5", an empty text and a number
// outside the range of int give none.
std::optional<int> parseInt(std::string_view text) {
    text = trimmed(text);
    // from_chars does not accept a leading plus sign, so it is taken off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> parseFloat(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", so the finite test is what keeps those out of the
    // store.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives the fewest digits that read back as the same float, so 0.1f becomes "0.1" and not a long
// decimal expansion.
std::string shortestText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Returns a copy of the type name, so the result stays valid after the table is changed or gone.
std::optional<std::string> typeOf(const PomeruSDK_KeyTable& table, std::string_view fullKey) {
    for (const auto& [key, type] : table) {
        if (key == fullKey) return type;
    }
    return std::nullopt;
}

} // namespace

// The game name is put directly in front with no separator: game "Abc" and key "Level" give
// "AbcLevel". Two games with different names thus keep separate values for the same key.
std::string PomeruSDK_StorageMgr::FullKey(std::string_view key, bool addPrefix) {
    return addPrefix ? PomeruSDK_GlobalValue::GameName + std::string(key) : std::string(key);
}

// Takes "true" and "false" in any case as well as the "1" that SetBool writes; everything else,
// "0" and empty text included, is false.
bool PomeruSDK_StorageMgr::ReadBool(std::string_view text) {
    if (std::optional<bool> word = parseBoolWord(text)) return *word;
    return text == "1";
}

// Looked up afresh on every call, so no pointer outlives a change of world. Callers must handle
// null; the error line is already written here.
KeyValueStore* PomeruSDK_StorageMgr::store() {
    World* world = sdkWorld();
    KeyValueStore* found = world ? world->service<KeyValueStore>() : nullptr;
    if (!found) log::error("PomeruSDK_StorageMgr: no store (the SDK is bound to no world with one)");
    return found;
}

bool PomeruSDK_StorageMgr::hasString(const std::string& fullKey) {
    KeyValueStore* s = store();
    return s && s->hasValue(fullKey, StoredType::String);
}

std::string PomeruSDK_StorageMgr::readString(const std::string& fullKey) {
    KeyValueStore* s = store();
    return s ? s->getString(fullKey) : std::string();
}

void PomeruSDK_StorageMgr::writeString(const std::string& fullKey, std::string_view value) {
    if (KeyValueStore* s = store()) s->setString(fullKey, value);
}

void PomeruSDK_StorageMgr::raise(std::string_view name) {
    PomeruSDK_EventCenter::GetInstance().EventTrigger(name);
}

// The value is written before AddKey raises the change event, so a listener that reads the key
// finds the new text.
void PomeruSDK_StorageMgr::SetString(std::string_view key, std::string_view val, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    writeString(full, val);
    AddKey(full, kString);
}

std::string PomeruSDK_StorageMgr::GetString(std::string_view key, std::string_view defaultVal, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    AddKey(full, kString);
    // The default is kept from the first read on. If GetString is called with "a" and later with
    // "b" and nothing is set in between, both calls return "a".
    if (!hasString(full)) writeString(full, defaultVal);
    KeyValueStore* s = store();
    return s ? s->getString(full, defaultVal) : std::string(defaultVal);
}

void PomeruSDK_StorageMgr::SetInt(std::string_view key, int val, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    if (KeyValueStore* s = store()) s->setInt(full, val);
    AddKey(full, kInt);
}

// Behaves like GetString with an int. The test is for a value of type Int, so a text stored under
// the same key does not count and the default is written.
int PomeruSDK_StorageMgr::GetInt(std::string_view key, int defaultVal, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    AddKey(full, kInt);
    KeyValueStore* s = store();
    if (!s) return defaultVal;
    if (!s->hasValue(full, StoredType::Int)) s->setInt(full, defaultVal);
    return s->getInt(full, defaultVal);
}

void PomeruSDK_StorageMgr::SetFloat(std::string_view key, float val, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    if (KeyValueStore* s = store()) s->setFloat(full, val);
    AddKey(full, kFloat);
}

float PomeruSDK_StorageMgr::GetFloat(std::string_view key, float defaultVal, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    AddKey(full, kFloat);
    KeyValueStore* s = store();
    if (!s) return defaultVal;
    if (!s->hasValue(full, StoredType::Float)) s->setFloat(full, defaultVal);
    return s->getFloat(full, defaultVal);
}

// A bool has no stored type of its own: it is kept as the text "1" or "0", and only the registry
// tells it apart from a string.
void PomeruSDK_StorageMgr::SetBool(std::string_view key, bool val, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    writeString(full, val ? "1" : "0");
    AddKey(full, kBool);
}

bool PomeruSDK_StorageMgr::GetBool(std::string_view key, bool defaultVal, bool addPrefix) {
    const std::string full = FullKey(key, addPrefix);
    AddKey(full, kBool);
    if (!hasString(full)) writeString(full, defaultVal ? "1" : "0");
    KeyValueStore* s = store();
    return s ? ReadBool(s->getString(full)) : defaultVal;
}

// Unlike the getters, this neither registers the key nor stores a default nor raises an event.
bool PomeruSDK_StorageMgr::JudgeHasKey(std::string_view key, bool addPrefix) {
    KeyValueStore* s = store();
    return s && s->hasKey(FullKey(key, addPrefix));
}

// Returns the registered keys in their stored order. A registry that was never written reads as
// "{}" and gives an empty table without a warning.
PomeruSDK_KeyTable PomeruSDK_StorageMgr::GetAllKey() {
    KeyValueStore* s = store();
    if (!s) return {};
    const std::string text = s->getString(kRegistryKey, "{}");
    // Parsed within the limits of any stored text: a deeply nested value would only exhaust the stack.
    const nlohmann::ordered_json parsed = platform::parseOrderedJson(text, platform::kMessageJsonLimits).value;
    PomeruSDK_KeyTable table;
    bool readable = parsed.is_object();
    if (readable) {
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
            if (!it->is_string()) {
                // One entry that is not a text discards the whole table, including the entries
                // already collected.
                readable = false;
                break;
            }
            table.emplace_back(it.key(), it->get<std::string>());
        }
    }
    if (!readable) {
        log::warn("PomeruSDK_StorageMgr: the key registry '{}' is not an object of texts: treated as empty",
                  kRegistryKey);
        return {};
    }
    return table;
}

// Replaces the whole registry, so callers pass the full table, not just a change. If a key occurs
// twice, the last type wins.
void PomeruSDK_StorageMgr::SetAllKey(const PomeruSDK_KeyTable& allSavePrefs) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, type] : allSavePrefs) object[key] = type;
    if (KeyValueStore* s = store()) s->setString(kRegistryKey, object.dump());
}

// The registry is written only for a new key, and a key already listed keeps the type it was first
// registered with. The event is raised in both cases, so getters raise it too.
void PomeruSDK_StorageMgr::AddKey(std::string_view fullKey, std::string_view typeName) {
    PomeruSDK_KeyTable table = GetAllKey();
    if (!typeOf(table, fullKey)) {
        table.emplace_back(std::string(fullKey), std::string(typeName));
        SetAllKey(table);
    }
    raise(ON_STORAGE_CHANGE);
}

// Turns a stored value into text by the type name given. Missing numbers come out as 0, bools as
// "True" or "False", and an unknown type name gives an empty text.
std::string PomeruSDK_StorageMgr::GetValInBuriedPointInfo(std::string_view typeName, std::string_view fullKey) {
    KeyValueStore* s = store();
    if (!s) return {};
    if (typeName == kString) return s->getString(fullKey);
    if (typeName == kInt) return std::to_string(s->getInt(fullKey, 0));
    if (typeName == kFloat) return shortestText(s->getFloat(fullKey, 0.0f));
    if (typeName == kBool) return s->getString(fullKey) == "1" ? "True" : "False";
    return {};
}

// Changes a registered value from text, read according to its registered type. Unregistered keys
// are ignored, and text that does not parse, such as "abc" for an int, leaves the stored value as
// it was.
void PomeruSDK_StorageMgr::FixedKey(std::string_view fullKey, std::string_view fixedVal) {
    const std::optional<std::string> type = typeOf(GetAllKey(), fullKey);
    if (!type) return;
    if (*type == kString) {
        SetString(fullKey, fixedVal);
    } else if (*type == kInt) {
        if (std::optional<int> value = parseInt(fixedVal)) SetInt(fullKey, *value);
    } else if (*type == kFloat) {
        if (std::optional<float> value = parseFloat(fixedVal)) SetFloat(fullKey, *value);
    } else if (*type == kBool) {
        if (std::optional<bool> value = parseBoolWord(fixedVal)) SetBool(fullKey, *value);
    }
    // The setter has already raised the general change event through AddKey; this adds the event
    // that belongs to the particular setting.
    ChangeKeyValEventTrigger(fullKey);
    raise(ON_STORAGE_CHANGE);
}

// Keys are compared with the plain names in PomeruSDK_GlobalValue, so a key with a game prefix in
// front does not match them. An empty key stands for all of them and raises every event.
void PomeruSDK_StorageMgr::ChangeKeyValEventTrigger(std::string_view key) {
    // The onGoldReload callback, when set, runs before the coin event, so listeners see whatever
    // it has refreshed.
    auto gold = [this] {
        if (onGoldReload) onGoldReload();
        raise(event_names::kOnCoinChange);
    };
    if (key.empty()) {
        gold();
        raise(PomeruSDK_GlobalEventValue::soundTogChange);
        raise(PomeruSDK_GlobalEventValue::musTogChange);
        raise(PomeruSDK_GlobalEventValue::vibrateTogChange);
        raise(PomeruSDK_GlobalEventValue::audioVolChange);
    } else if (key == PomeruSDK_GlobalValue::MusicSwitch) {
        raise(PomeruSDK_GlobalEventValue::musTogChange);
    } else if (key == PomeruSDK_GlobalValue::SoundSwitch) {
        raise(PomeruSDK_GlobalEventValue::soundTogChange);
    } else if (key == PomeruSDK_GlobalValue::VibrateSwitch) {
        raise(PomeruSDK_GlobalEventValue::vibrateTogChange);
    } else if (key == PomeruSDK_GlobalValue::AudioVolControl) {
        raise(PomeruSDK_GlobalEventValue::audioVolChange);
    } else if (key == PomeruSDK_GlobalValue::Key_Gold) {
        gold();
    }
}

// A registered key loses only the value of its registered type; an unregistered one is deleted
// without regard to type. Bools take the last branch, since they are stored as text.
void PomeruSDK_StorageMgr::deleteRegistered(const std::string& fullKey, const std::optional<std::string>& typeName) {
    KeyValueStore* s = store();
    if (!s) return;
    if (!typeName) {
        s->deleteKey(fullKey);
    } else if (*typeName == kInt) {
        s->deleteValue(fullKey, StoredType::Int);
    } else if (*typeName == kFloat) {
        s->deleteValue(fullKey, StoredType::Float);
    } else {
        s->deleteValue(fullKey, StoredType::String);
    }
}

// The full key finds the value and its registry entry, while eventKey picks the event. They are
// separate because a prefixed key would not match the plain setting names.
void PomeruSDK_StorageMgr::unregisterAndNotify(const std::string& fullKey, std::string_view eventKey) {
    PomeruSDK_KeyTable table = GetAllKey();
    const std::optional<std::string> type = typeOf(table, fullKey);
    deleteRegistered(fullKey, type);
    // An unregistered key has its value deleted but raises no events, and the registry is not
    // rewritten.
    if (!type) return;
    std::erase_if(table, [&](const auto& entry) { return entry.first == fullKey; });
    // The registry is saved before the events go out, so listeners that call GetAllKey no longer
    // see the key.
    SetAllKey(table);
    ChangeKeyValEventTrigger(eventKey);
    raise(ON_STORAGE_CHANGE);
}

void PomeruSDK_StorageMgr::DelateKey(std::string_view fullKey) {
    unregisterAndNotify(std::string(fullKey), fullKey);
}

void PomeruSDK_StorageMgr::DelateKey(std::string_view key, bool addPrefix) {
    unregisterAndNotify(FullKey(key, addPrefix), key);
}

// The registry lives in the same store and goes with the rest. The empty key then makes every
// setting's listeners read their values again.
void PomeruSDK_StorageMgr::DelateKey() {
    if (KeyValueStore* s = store()) s->deleteAll();
    ChangeKeyValEventTrigger("");
    raise(ON_STORAGE_CHANGE);
}

// Empties the store as DelateKey() does but raises no events, so listeners are not told.
void PomeruSDK_StorageMgr::DelateAllKey() {
    if (KeyValueStore* s = store()) s->deleteAll();
}

} // namespace pomeru
