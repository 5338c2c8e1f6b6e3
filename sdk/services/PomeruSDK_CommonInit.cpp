/*
 * Brings the SDK up from a single call. The Init overloads store the game name and coin animation
 * type, set up audio and hand over to BaseInit, which loads the saved data and then, behind
 * isInitOver, starts the remaining services and ends with the facade's SDKInit. The steps before
 * BaseInit are not behind that flag, so a second Init replaces the names and sets audio up again.
 * SetInitGold has to come earlier, because loading the coin data is the first thing BaseInit does.
 */
#include "sdk/services/PomeruSDK_CommonInit.hpp"

#include <exception>
#include <string>

#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_CheckData.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_BuriedPointInfo.hpp"

namespace pomeru {

namespace log = platform::log;

namespace {

void setNames(std::string_view gameName, PomeruSDK_CoinAniNodeType coinType) {
    PomeruSDK_GlobalValue::CoinType = coinType;
    PomeruSDK_GlobalValue::GameName = std::string(gameName);
}

} // namespace

// Clearing the flag lets the next BaseInit run its one-time part again, which also registers this
// function anew.
void PomeruSDK_CommonInit::ResetStatics() {
    isInitOver = false;
}

void PomeruSDK_CommonInit::Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit,
                                bool isPlayOInit, bool isAddBuriedPointInfoModule) {
    setNames(gameName, PomeruSDK_CoinAniNodeType::Spread);
    PomeruSDK_AudioSetUp(soundInfo, isLoadWhenInit, isPlayOInit);
    BaseInit(isAddBuriedPointInfoModule);
}

void PomeruSDK_CommonInit::Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo,
                                PomeruSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule) {
    setNames(gameName, coinType);
    PomeruSDK_AudioSetUp(soundInfo, false, false);
    BaseInit(isAddBuriedPointInfoModule);
}

// The overloads are told apart by argument count. This shortest one fixes the coin type to Spread
// and passes false for both audio switches.
void PomeruSDK_CommonInit::Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo,
                                bool isAddBuriedPointInfoModule) {
    setNames(gameName, PomeruSDK_CoinAniNodeType::Spread);
    PomeruSDK_AudioSetUp(soundInfo, false, false);
    BaseInit(isAddBuriedPointInfoModule);
}

void PomeruSDK_CommonInit::Init(std::string_view gameName, const PomeruSDK_SoundTable& soundInfo, bool isLoadWhenInit,
                                bool isPlayOInit, PomeruSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule) {
    setNames(gameName, coinType);
    PomeruSDK_AudioSetUp(soundInfo, isLoadWhenInit, isPlayOInit);
    BaseInit(isAddBuriedPointInfoModule);
}

void PomeruSDK_CommonInit::SetInitGold(float gold) {
    PomeruSDK_CoinData::CoinInitVal = PomeruSDK_CoinData::FormatCoin(gold);
}

// Whole amounts keep their exact digits, so 100 is stored as "100", while the float overload
// leaves the text to FormatCoin. A double such as 100.0 converts equally well to both and does not
// compile; write 100.0f.
void PomeruSDK_CommonInit::SetInitGold(int gold) {
    PomeruSDK_CoinData::CoinInitVal = std::to_string(gold);
}

void PomeruSDK_CommonInit::BaseInit(bool isAddBuriedPointInfoModule) {
    PomeruSDK_CoinData::OnInit();
    PomeruSDK_CheckData::OnInit();
    if (isInitOver) return;
    registerStaticReset(&ResetStatics);
    // Set before the services start, so a BaseInit call made from inside one of the steps below
    // returns at the check above instead of starting them twice.
    isInitOver = true;

    // Comes ahead of SDKInit so that the audit and video flags are already filled in when the
    // facade starts.
    InitAuditStatue();
    PomeruSDK_AndroidUtil::GetInstance();
    if (PomeruSDK_CanvasDontDestory* canvas = PomeruSDK_CanvasDontDestory::GetInstance()) {
        if (isAddBuriedPointInfoModule) canvas->GetOtherInstance<PomeruSDK_BuriedPointInfoManager>();
        canvas->GetOtherInstance<PomeruSDKTimer>();
    }
    PomeruSDK_ConnectPlatformVibration();
    if (PomeruSDKManager* facade = PomeruSDKManager::GetInstance()) {
        facade->SDKInit();
    } else {
        log::error("SDK start-up: no facade (the SDK is bound to no world)");
    }
}

void PomeruSDK_CommonInit::InitAuditStatue() {
    try {
        PomeruSDK_GlobalValue::isAudit = PomeruSDK_AndroidUtil::getBoolValue("isAudit", true);
    } catch (const std::exception&) {
        log::warn("判断审核模式异常！");
        // A failed read ends in the same value that is passed to getBoolValue above, so start-up
        // goes on in audit mode.
        PomeruSDK_GlobalValue::isAudit = true;
    }
    PomeruSDK_GlobalValue::isOpenVedio = PomeruSDK_AndroidUtil::getBoolValue(PomeruSDK_AndroidUtil::isOpenVideo, true);
}

} // namespace pomeru
