// In-memory view of a key-value store: the values of each type held under each key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/key_value_store.hpp"

namespace platform {

struct StoredValues {
    std::optional<int> intValue;
    std::optional<float> floatValue;
    std::optional<std::string> stringValue;
};

// Keys without any value are never kept, so presence of an entry means the key holds something.
class ValueTable {
public:
    using Entries = std::map<std::string, StoredValues, std::less<>>;

    const StoredValues* find(std::string_view key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    // The values under `key`; a new key starts empty and must be given a value by the caller.
    StoredValues& slot(std::string_view key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) it = entries_.emplace(std::string(key), StoredValues{}).first;
        return it->second;
    }

    void erase(std::string_view key) {
        auto it = entries_.find(key);
        if (it != entries_.end()) entries_.erase(it);
    }

    // Drops one type's value; a key left without any value goes.
    void eraseValue(std::string_view key, StoredType type) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return;
        StoredValues& values = it->second;
        switch (type) {
        case StoredType::Int: values.intValue.reset(); break;
        case StoredType::Float: values.floatValue.reset(); break;
        case StoredType::String: values.stringValue.reset(); break;
        }
        if (!values.intValue && !values.floatValue && !values.stringValue) entries_.erase(it);
    }

    bool has(std::string_view key, StoredType type) const {
        const StoredValues* values = find(key);
        if (!values) return false;
        switch (type) {
        case StoredType::Int: return values->intValue.has_value();
        case StoredType::Float: return values->floatValue.has_value();
        case StoredType::String: return values->stringValue.has_value();
        }
        return false;
    }

    void clear() { entries_.clear(); }
    const Entries& entries() const { return entries_; }

    int getInt(std::string_view key, int fallback) const {
        const StoredValues* values = find(key);
        return values && values->intValue ? *values->intValue : fallback;
    }
    float getFloat(std::string_view key, float fallback) const {
        const StoredValues* values = find(key);
        return values && values->floatValue ? *values->floatValue : fallback;
    }
    std::string getString(std::string_view key, std::string_view fallback) const {
        const StoredValues* values = find(key);
        return values && values->stringValue ? *values->stringValue : std::string(fallback);
    }

private:
    Entries entries_;
};

} // namespace platform
