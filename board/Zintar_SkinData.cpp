/*
 * Turns the stored skin states, skin id and price into values that callers can use without
 * checking them again. readStoredSkins fetches the raw text and id, readSkinStates repairs them
 * without touching the store, and joinSkinStates gives the text form back. Nothing here writes to
 * the store, so the same repair is made and logged on each read until a caller saves a sound
 * state. Prices take a separate path through parsePositiveInt.
 */
#include "board/Zintar_SkinData.hpp"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/core/log.hpp"
#include "platform/storage/key_value_store.hpp"

namespace zintar {

namespace {

using Keys = Zintar_SkinKeys;

bool owned(const std::string& state) {
    return state == Keys::kOwned || state == Keys::kInUse;
}

// The pieces between commas; the comma that ends the last state opens no piece.
std::vector<std::string> splitStates(std::string_view stored) {
    // "1,2,0," gives three pieces, and so does "1,2,0". An empty piece in the middle is kept:
    // "1,,0" gives "1", "" and "0", and the reader then reports the empty one as unknown.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < stored.size()) {
        const std::size_t comma = stored.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(stored.substr(start));
            break;
        }
        pieces.emplace_back(stored.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

} // namespace

SkinStateReading readSkinStates(std::string_view stored, const std::vector<int>& unlockTypes,
                                std::optional<int> storedSkinId) {
    SkinStateReading reading;
    const std::size_t count = unlockTypes.size();
    // Must return here: with no skins, the pick further down would index an empty list.
    if (count == 0) {
        reading.inUse = 1;
        return reading;
    }
    auto& states = reading.states;
    std::optional<std::size_t> firstStoredInUse;
    if (stored.empty()) {
        // No skin is in use yet on a fresh store; the pick below decides that.
        for (int type : unlockTypes) states.emplace_back(type == 1 ? Keys::kOwned : Keys::kLocked);
    } else {
        const std::vector<std::string> pieces = splitStates(stored);
        if (pieces.size() != count)
            reading.repairs.push_back(std::to_string(pieces.size()) + " states for " + std::to_string(count) +
                                      " skins");
        for (std::size_t i = 0; i < count; ++i) {
            const std::string piece = i < pieces.size() ? pieces[i] : std::string(Keys::kLocked);
            if (piece == Keys::kLocked || piece == Keys::kOwned || piece == Keys::kInUse) {
                states.push_back(piece);
            } else {
                reading.repairs.push_back("skin " + std::to_string(i + 1) + " has the unknown state \"" + piece + "\"");
                states.emplace_back(Keys::kLocked);
            }
            if (states.back() == Keys::kInUse && !firstStoredInUse) firstStoredInUse = i;
        }
        // Raises starter skins that were stored as locked, missing or unknown. One stored as "2"
        // already counts as owned and keeps its state.
        for (std::size_t i = 0; i < count; ++i) {
            if (unlockTypes[i] == 1 && !owned(states[i])) {
                reading.repairs.push_back("skin " + std::to_string(i + 1) + " is owned from the start");
                states[i] = Keys::kOwned;
            }
        }
        const auto inUse = std::count(states.begin(), states.end(), std::string(Keys::kInUse));
        if (inUse != 1) reading.repairs.push_back(std::to_string(inUse) + " skins in use");
    }

    std::optional<std::size_t> pick;
    // Ids are 1-based and the range test guards the index after it: with 3 skins, ids 1 to 3 reach
    // the ownership test, while 0 and 4 go to the fallback.
    if (storedSkinId && *storedSkinId >= 1 && static_cast<std::size_t>(*storedSkinId) <= count &&
        owned(states[static_cast<std::size_t>(*storedSkinId - 1)])) {
        pick = static_cast<std::size_t>(*storedSkinId - 1);
    } else {
        if (storedSkinId)
            reading.repairs.push_back("the skin id " + std::to_string(*storedSkinId) + " names no owned skin");
        pick = firstStoredInUse;
        // If no skin is owned at all, index 0 is picked, and skin 1 becomes owned by being put in
        // use.
        if (!pick) {
            const auto first = std::find_if(states.begin(), states.end(), owned);
            pick = first == states.end() ? 0 : static_cast<std::size_t>(first - states.begin());
        }
    }
    // For "1,2,1," with id 3 the first stored "2" is at index 1 but the pick is index 2, so the id
    // wins and the change is noted.
    if (!stored.empty() && firstStoredInUse && pick != firstStoredInUse)
        reading.repairs.push_back("the skin in use follows the skin id " + std::to_string(*pick + 1));
    // Lowering each "2" before raising the picked one leaves exactly one skin in use: "1,2,1,"
    // with id 3 becomes "1,1,2,".
    for (auto& state : states)
        if (state == Keys::kInUse) state = Keys::kOwned;
    states[*pick] = Keys::kInUse;
    reading.inUse = static_cast<int>(*pick) + 1;
    return reading;
}

std::string joinSkinStates(const std::vector<std::string>& states) {
    std::string text;
    for (const auto& state : states) text += state + ",";
    return text;
}

SkinStateReading readStoredSkins(const platform::KeyValueStore& store, const std::vector<int>& unlockTypes) {
    const std::string stored = store.getString(Keys::kState, "");
    std::optional<int> skinId;
    // An absent id stays empty rather than becoming 1, because a default would count as a stored
    // choice and outrank the first stored "2".
    if (store.hasValue(Keys::kSkinId, platform::StoredType::Int)) skinId = store.getInt(Keys::kSkinId, 1);
    SkinStateReading reading = readSkinStates(stored, unlockTypes, skinId);
    if (!reading.repairs.empty()) {
        std::string why;
        for (const auto& repair : reading.repairs) why += (why.empty() ? "" : "; ") + repair;
        platform::log::warn("skins: stored state \"{}\" and skin id {} repaired to \"{}\", skin {} in use ({})", stored,
                            skinId ? std::to_string(*skinId) : std::string("(none)"), joinSkinStates(reading.states),
                            reading.inUse, why);
    }
    return reading;
}

std::optional<int> parsePositiveInt(std::string_view text) {
    // Digits only, so signs, spaces and fractions are refused before the conversion.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for int sets the error and gives none, as does "0".
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::string readStoredSkinPrice(const platform::KeyValueStore& store) {
    if (!store.hasValue(Keys::kPrice, platform::StoredType::String)) return std::string(Keys::kDefaultPrice);
    const std::string stored = store.getString(Keys::kPrice, Keys::kDefaultPrice);
    const std::optional<int> price = parsePositiveInt(stored);
    if (!price) {
        platform::log::warn("skins: stored price \"{}\" is no positive integer; the price is {}", stored,
                            Keys::kDefaultPrice);
        return std::string(Keys::kDefaultPrice);
    }
    // Written back from the parsed number, so a stored "0150" is returned as "150".
    return std::to_string(*price);
}

std::optional<int> nextSkinPrice(int price, const std::vector<int>& ladder) {
    const auto at = std::find(ladder.begin(), ladder.end(), price);
    // On a ladder of 150, 300, 500 the price 150 gives 300, 500 gives none, and 200, which is not
    // on it, gives 150. An empty ladder gives none.
    const auto next = at == ladder.end() ? ladder.begin() : at + 1;
    if (next == ladder.end()) return std::nullopt;
    return *next;
}

} // namespace zintar
