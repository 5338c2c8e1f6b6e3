// Where SDK start-up meets the audio manager: its set-up call with the game's sound table, and the manager's
// platform vibration routed to the native bridge.
#pragma once

#include "sdk/framework/PomeruSDK_musInfo.hpp"

namespace pomeru {

// The sound table the start-up passes to the audio manager.
using PomeruSDK_SoundTable = PomeruSDK_AudioTable;

// The audio manager's Init(soundInfo, isLoadWhenInit, isPlayOInit, isBgTakeTurns = false).
void PomeruSDK_AudioSetUp(const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit, bool isPlayOInit);

// Lets the audio manager's vibrateByPlatform reach the bridge's Vibrate (PomeruSDK_AndroidUtil::Vibrate).
void PomeruSDK_ConnectPlatformVibration();

} // namespace pomeru
