// Where SDK start-up meets the audio manager: its set-up call with the game's sound table, and the manager's
// platform vibration routed to the native bridge. The audio manager is not built yet: the table is a list of sound
// names and the set-up is a log line; when the manager lands, these become its PomeruSDK_musInfo table, its Init and
// its vibrateByPlatform hook, and nothing else in the services changes.
#pragma once

#include <string>
#include <vector>

namespace pomeru {

// The sound table the start-up passes to the audio manager.
using PomeruSDK_SoundTable = std::vector<std::string>;

// The audio manager's Init(soundInfo, isLoadWhenInit, isPlayOInit, isBgTakeTurns = false).
void PomeruSDK_AudioSetUp(const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit, bool isPlayOInit);

// Lets the audio manager's vibrateByPlatform reach the bridge's Vibrate (PomeruSDK_AndroidUtil::Vibrate).
void PomeruSDK_ConnectPlatformVibration();

} // namespace pomeru
