#include "sdk/services/PomeruSDK_AudioSeam.hpp"

#include "platform/core/log.hpp"

namespace pomeru {

void PomeruSDK_AudioSetUp(const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit, bool isPlayOInit) {
    platform::log::info("------sdk: audio set-up with {} sounds (load {}, play {}; the audio manager is not built yet)",
                        soundInfo.size(), isLoadWhenInit, isPlayOInit);
}

void PomeruSDK_ConnectPlatformVibration() {
    // Nothing to connect until the audio manager exists; PomeruSDK_AndroidUtil::Vibrate is the target.
}

} // namespace pomeru
