/*
 * Passes the game's sound table to the audio manager, if there is one, with turn-taking switched
 * off, and points the manager's vibration hook at the native bridge.
 */
#include "sdk/services/PomeruSDK_AudioSeam.hpp"

#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"

namespace pomeru {

void PomeruSDK_AudioSetUp(const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit, bool isPlayOInit) {
    if (PomeruSDK_AudioMgr* audio = PomeruSDK_AudioMgr::GetInstance())
        audio->Init(soundInfo, isLoadWhenInit, isPlayOInit, false);
}

void PomeruSDK_ConnectPlatformVibration() {
    PomeruSDK_AudioMgr::nativeVibrate = [](int s) { PomeruSDK_AndroidUtil::Vibrate(s); };
}

} // namespace pomeru
