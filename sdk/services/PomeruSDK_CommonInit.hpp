// SDK start-up: the game's one call that brings the SDK's services up in order, once per process.
#pragma once

#include <string_view>

#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDK_AudioSeam.hpp"

namespace pomeru {

class PomeruSDK_CommonInit {
public:
    // The one-time part of start-up has run.
    static inline bool isInitOver = false;

    static void Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit,
                     bool isPlayOInit, bool isAddBuriedPointInfoModule);
    static void Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo,
                     PomeruSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule);
    static void Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo, bool isAddBuriedPointInfoModule);
    static void Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit,
                     bool isPlayOInit, PomeruSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule);

    // The balance of a player who has none yet; call before Init.
    static void SetInitGold(float gold);
    static void SetInitGold(int gold);

    // The coin balance and check-in data load themselves (every call); the rest runs once per process.
    static void BaseInit(bool isAddBuriedPointInfoModule);
    // Review mode and the video switch from the host.
    static void InitAuditStatue();

private:
    static void ResetStatics();
};

} // namespace pomeru
