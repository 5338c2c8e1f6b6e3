// Typed storage over the key-value store: an optional game-name prefix, the registry "allKey" of every key used and
// its type, and the events raised on every access.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace platform {
class KeyValueStore;
}

namespace pomeru {

// Full keys and their type names ("string", "int", "float", "bool") in the order they were first registered.
using PomeruSDK_KeyTable = std::vector<std::pair<std::string, std::string>>;

// The store keeps one value per type under a key: a typed read looks for a value of its own type, and a typed delete
// removes only the value of the key's registered type, so the wallet's integer "Key_Gold" and the SDK balance's text
// "Key_Gold" live side by side. Bools and objects are kept as strings. The SDK's store is the bound world's.
class PomeruSDK_StorageMgr : public PomeruSDK_BaseManager<PomeruSDK_StorageMgr> {
public:
    static constexpr std::string_view ON_STORAGE_CHANGE = event_names::kOnStorageChange;
    static constexpr std::string_view kRegistryKey = "allKey";

    // Called before "ON_COIN_CHANGE" when "Key_Gold" is repaired or deleted (and on the all-keys notification): the
    // coin balance reloads itself there.
    std::function<void()> onGoldReload;

    void SetString(std::string_view key, std::string_view val, bool addPrefix = false);
    std::string GetString(std::string_view key, std::string_view defaultVal = "", bool addPrefix = false);
    void SetInt(std::string_view key, int val, bool addPrefix = false);
    int GetInt(std::string_view key, int defaultVal = 0, bool addPrefix = false);
    void SetFloat(std::string_view key, float val, bool addPrefix = false);
    float GetFloat(std::string_view key, float defaultVal = 0, bool addPrefix = false);
    void SetBool(std::string_view key, bool val, bool addPrefix = false);
    bool GetBool(std::string_view key, bool defaultVal = false, bool addPrefix = false);

    // T as compact JSON text (nlohmann's to_json / from_json for T), registered as "string".
    template <typename T> void SetObject(std::string_view key, const T& val, bool addPrefix = false) {
        const std::string full = FullKey(key, addPrefix);
        writeString(full, nlohmann::json(val).dump());
        AddKey(full, "string");
    }
    // Stored text that does not read as a T gives `defaultVal` after an error line, and stores nothing.
    template <typename T> T GetObject(std::string_view key, const T& defaultVal, bool addPrefix = false) {
        const std::string full = FullKey(key, addPrefix);
        if (!hasString(full)) writeString(full, nlohmann::json(defaultVal).dump());
        std::optional<T> value;
        if (platform::JsonParse parse = platform::parseJson(readString(full), platform::kMessageJsonLimits); !parse) {
            platform::log::error("PomeruSDK_StorageMgr: '{}' does not read back: {}", full, parse.error);
        } else {
            try {
                value = parse.value.get<T>();
            } catch (const std::exception& e) {
                platform::log::error("PomeruSDK_StorageMgr: '{}' does not read back: {}", full,
                                     platform::clipText(e.what(), 240));
            }
        }
        AddKey(full, "string");
        return value ? std::move(*value) : defaultVal;
    }

    // Whether the store holds the full key (any type); registers and raises nothing.
    bool JudgeHasKey(std::string_view key, bool addPrefix = false);

    // Registers a full key with its type name (a registered key keeps its first type) and raises "ON_STORAGE_CHANGE".
    void AddKey(std::string_view fullKey, std::string_view typeName);
    // The registry; a text that does not read as an object of strings counts as empty (after a warning).
    PomeruSDK_KeyTable GetAllKey();
    void SetAllKey(const PomeruSDK_KeyTable& allSavePrefs);

    // The stored value of a registered key as display text ("" for an unknown type name).
    std::string GetValInBuriedPointInfo(std::string_view typeName, std::string_view fullKey);
    // Repairs a registered key from text of its type (text that does not parse changes nothing), then raises its
    // setting event and "ON_STORAGE_CHANGE". An unregistered key: nothing at all.
    void FixedKey(std::string_view fullKey, std::string_view fixedVal);
    // The setting event of a setting key; "" raises all of them (the coin balance first).
    void ChangeKeyValEventTrigger(std::string_view key);

    // Deletes a full key's value of its registered type, unregisters it and raises its events; an unregistered key's
    // values (of every type) are deleted silently.
    void DelateKey(std::string_view fullKey);
    // The same with the prefix rule; the setting event is looked up by `key` as passed.
    void DelateKey(std::string_view key, bool addPrefix);
    // Deletes everything (the registry too) and raises every setting event, then "ON_STORAGE_CHANGE".
    void DelateKey();
    // Deletes everything, silently.
    void DelateAllKey();

    // The game name followed directly by `key` with the prefix, else `key`.
    static std::string FullKey(std::string_view key, bool addPrefix);
    // A stored bool's text: a boolean word (any case, white space around it ignored), else "1" for true.
    static bool ReadBool(std::string_view text);

private:
    platform::KeyValueStore* store();
    bool hasString(const std::string& fullKey);
    std::string readString(const std::string& fullKey);
    void writeString(const std::string& fullKey, std::string_view value);
    void deleteRegistered(const std::string& fullKey, const std::optional<std::string>& typeName);
    void raise(std::string_view name);
    void unregisterAndNotify(const std::string& fullKey, std::string_view eventKey);
};

} // namespace pomeru
