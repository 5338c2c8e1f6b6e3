/*
 * Guards integer reads, so callers get either a stored value within inclusive bounds or their
 * fallback.
 */
#include "platform/storage/key_value_store.hpp"

#include "platform/core/log.hpp"

namespace platform {

int getIntInRange(const KeyValueStore& store, std::string_view key, int fallback, int min, int max) {
    // A float or string under the key counts as missing here.
    if (!store.hasValue(key, StoredType::Int)) return fallback;
    const int value = store.getInt(key, fallback);
    if (value >= min && value <= max) return value;
    log::error("storage: the value {} under \"{}\" is outside {} to {}; using {}", value, key, min, max, fallback);
    return fallback;
}

} // namespace platform
