// Interface of the persistent key-value store used for settings and progress.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A key holds at most one value of each type: an int, a float and a string stored under the same key are
// independent and never overwrite each other. Reading a type that was never set under a key returns the fallback.
// Stores are used from one thread (the frame loop).
enum class StoredType { Int, Float, String };

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    // True when the key holds a value of any type.
    virtual bool hasKey(std::string_view key) const = 0;
    // True when the key holds a value of this type.
    virtual bool hasValue(std::string_view key, StoredType type) const = 0;
    // Removes the values of every type under the key.
    virtual void deleteKey(std::string_view key) = 0;
    // Removes only the value of this type; the key's other values stay.
    virtual void deleteValue(std::string_view key, StoredType type) = 0;
    virtual void deleteAll() = 0;

    // Makes the writes since the last commit durable. The frame loop calls it at the end of each frame and at exit.
    virtual void commit() = 0;
};

// The int under `key` when it lies in [min, max]; `fallback` otherwise, after an error line naming the key (a
// missing key gives `fallback` silently). For values whose range the game knows: flags, ids, counts.
int getIntInRange(const KeyValueStore& store, std::string_view key, int fallback, int min, int max);

} // namespace platform
