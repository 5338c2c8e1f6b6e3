// The names of the event center's events and the kind of each (no payload, or a float for "progressUpdate").
#pragma once

#include <string_view>

namespace pomeru {

// Raised by typed storage when a setting is repaired or deleted, and listened to by the audio manager.
struct PomeruSDK_GlobalEventValue {
    static constexpr std::string_view musTogChange = "musTogChange";
    static constexpr std::string_view soundTogChange = "soundTogChange";
    static constexpr std::string_view vibrateTogChange = "vibrateTogChange";
    static constexpr std::string_view audioVolChange = "audioVolChange";
};

// The other names, also given as constants of the classes that raise them.
namespace event_names {
// No payload: the coin balance changed (coin labels follow it).
inline constexpr std::string_view kOnCoinChange = "ON_COIN_CHANGE";
// No payload: a day was checked in.
inline constexpr std::string_view kOnCheckIn = "ON_CHECK_IN";
// No payload: typed storage read or wrote a registered key.
inline constexpr std::string_view kOnStorageChange = "ON_STORAGE_CHANGE";
// A float: the progress (0 to 1) of an asynchronous scene load, raised once as it starts.
inline constexpr std::string_view kProgressUpdate = "progressUpdate";
} // namespace event_names

} // namespace pomeru
