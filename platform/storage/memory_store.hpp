// Key-value store that lives in memory only, for tests and tools that must not touch the disk.
#pragma once

#include "platform/storage/key_value_store.hpp"
#include "platform/storage/value_table.hpp"

namespace platform {

// Forwards reads, writes and deletions to one ValueTable, so a change is visible to the next read
// at once. An int, a float and a string can sit under the same key: setting one leaves the others,
// and reading a type the key lacks gives the fallback.
class MemoryStore : public KeyValueStore {
public:
    int getInt(std::string_view key, int fallback = 0) const override { return values_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0) const override { return values_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = "") const override {
        return values_.getString(key, fallback);
    }

    // slot() adds a missing key with no value, so assigning straight away keeps the table free of
    // empty entries.
    void setInt(std::string_view key, int value) override { values_.slot(key).intValue = value; }
    void setFloat(std::string_view key, float value) override { values_.slot(key).floatValue = value; }
    void setString(std::string_view key, std::string_view value) override {
        values_.slot(key).stringValue = std::string(value);
    }

    bool hasKey(std::string_view key) const override { return values_.find(key) != nullptr; }
    bool hasValue(std::string_view key, StoredType type) const override { return values_.has(key, type); }
    void deleteKey(std::string_view key) override { values_.erase(key); }
    void deleteValue(std::string_view key, StoredType type) override { values_.eraseValue(key, type); }
    void deleteAll() override { values_.clear(); }
    // Nothing is buffered, so there is nothing to flush.
    void commit() override {}

private:
    ValueTable values_;
};

} // namespace platform
