// The stored skin data (which skins are owned, which is in use, the next unlock's price), read and repaired in one
// place for the skin screen and the controller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class KeyValueStore;
}

namespace zintar {

// Store keys and defaults of the skins.
struct Zintar_SkinKeys {
    static constexpr std::string_view kState = "Zintar_SkinState";
    static constexpr std::string_view kPrice = "Zintar_SkinPrice";
    static constexpr std::string_view kSkinId = "Zintar_SkinID";
    static constexpr std::string_view kNewSkinId = "Zintar_NewSkinID";
    static constexpr std::string_view kDefaultPrice = "150";
    // Item states: locked, owned, owned and in use.
    static constexpr std::string_view kLocked = "0";
    static constexpr std::string_view kOwned = "1";
    static constexpr std::string_view kInUse = "2";
};

// The item states of every skin, skin 1 first, after repair: each is "0", "1" or "2", every skin the configuration
// gives from the start (unlockType 1) is at least owned, and exactly one is in use.
struct SkinStateReading {
    std::vector<std::string> states;
    // The skin in use (1-based).
    int inUse = 1;
    // What was wrong with the stored state or skin id, one text per fault; empty for a sound or fresh store.
    std::vector<std::string> repairs;
};

// Reads `stored` (the states each followed by a comma; empty on a fresh store) for `unlockTypes.size()` skins.
// Missing or unknown pieces read "0", pieces beyond the skins are dropped. The skin in use is the one `storedSkinId`
// names when that one is owned, else the first stored "2", else the first owned skin, else skin 1. An empty
// `stored` is a fresh start, built from the configuration and not a repair; a `storedSkinId` that names no owned
// skin is one.
SkinStateReading readSkinStates(std::string_view stored, const std::vector<int>& unlockTypes,
                                std::optional<int> storedSkinId);
// The stored form: each state followed by a comma.
std::string joinSkinStates(const std::vector<std::string>& states);
// The skin states and the skin in use as the store holds them now, repaired (the repairs logged, not stored).
SkinStateReading readStoredSkins(const platform::KeyValueStore& store, const std::vector<int>& unlockTypes);

// A positive decimal integer, or none.
std::optional<int> parsePositiveInt(std::string_view text);
// The stored price when it is a positive integer, else "150" (logged unless nothing was stored).
std::string readStoredSkinPrice(const platform::KeyValueStore& store);
// The price after `price` on `ladder`: the entry after it, the first entry when it is not on the ladder; none when it
// is the ladder's last entry (the price stays).
std::optional<int> nextSkinPrice(int price, const std::vector<int>& ladder);

} // namespace zintar
