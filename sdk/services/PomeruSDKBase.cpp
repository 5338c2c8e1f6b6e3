/*
 * Carries out the calls of the platform adapters. The base logs advert calls and posts tracking
 * records over HTTP; a record is a flat set of text fields, and the service's answer is only
 * logged. The Android adapter hands its adverts, dots and switches to the host bridge, while the
 * iOS adapter hands most adverts to the native library and inherits the base's level tracking. The
 * fields haveTrack, Leveltrack and gameStartTime decide whether a level record goes out and what
 * time it carries, so Init and whatever else sets them shape all later tracking.
 */
#include "sdk/services/PomeruSDKBase.hpp"

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDKIosTool.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"
#include "sdk/services/sdk_clock.hpp"

namespace pomeru {

namespace log = platform::log;

// The Android and iOS adapters override this without calling it, so these values serve the base
// and WeChat adapters.
void PomeruSDKBase::Init() {
    isbn = "版号测试版号测试\n版号测试版号测试\n版号测试版号测试";
    PomeruSDK_ConfigData::pomeru_AgeAppropriate = 1;
}

// Sends type -1 and the current time in whole seconds: a clock at 1700000000999 ms gives
// 1700000000.
void PomeruSDKBase::CustomEventDot(std::string_view key) {
    setGameEventTrack(key, -1, sdkNowMilliseconds() / 1000);
}

namespace {

// Answers can be anything the service sends: a short, printable cut of it.
std::string answerForLog(const std::string& text) {
    return platform::clipText(text, 200);
}

// Does not report back to its caller: without a client the record is dropped silently, and the
// error flag is ignored, so the text of a failed post is logged just like an answer. The prefix
// and suffix are copied into the callback because the views may no longer be valid when it runs.
void post(std::string_view path, const PomeruSDK_FormData& record, std::string_view backSuffix,
          std::string_view backPrefix) {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    if (!client) return;
    client->Post(std::string(path), record,
                 [prefix = std::string(backPrefix), suffix = std::string(backSuffix)](bool, std::string text) {
                     log::info("{}{}{}", prefix, answerForLog(text), suffix);
                 });
}

// Used for the log only; the post sends the record itself. The ordered JSON type keeps the fields
// in the record's order, and the replace handler puts a substitute character in place of invalid
// UTF-8, where the default handler would throw.
std::string recordJson(const PomeruSDK_FormData& record) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : record) json[key] = value;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Action 0 starts a level, 1 ends it as finished and 2 as failed. One start time is kept per
// adapter: a second start overwrites the first, and an end clears it, so a second end without a
// new start is dropped with a warning. A start at 10000 ms and an end at 75500 ms give 65500 /
// 1000 = 65 seconds. A start is sent with time 0.
void PomeruSDKBase::setLevelTrack(std::int32_t level, std::string_view mode, std::int32_t action) {
    if (!haveTrack || !Leveltrack) return;
    try {
        std::int64_t time = 0;
        if (action == 1 || action == 2) {
            if (gameStartTime == 0) {
                log::warn("游戏时长异常");
                return;
            }
            time = (sdkNowMilliseconds() - gameStartTime) / 1000;
            // Integer division already makes 0 of anything under a second, so this is for a clock
            // set back during play: a start at 5000 and an end at 2000 would give -3.
            if (time < 1) time = 0;
            gameStartTime = 0;
        } else if (action == 0) {
            gameStartTime = sdkNowMilliseconds();
        }
        const PomeruSDK_FormData record = {{"gameVersion", std::to_string(gameVersion)},
                                           {"level", std::to_string(level)},
                                           {"model", std::string(mode)},
                                           {"time", std::to_string(time)},
                                           {"type", std::to_string(action)}};
        log::info("-=======打点上报：{}", recordJson(record));
        post("/events/levelRecord", record, "", "-=======打点上报back：");
    } catch (const std::exception&) {
        log::error("------setLevelTrack err");
    }
}

// Depends on haveTrack alone; Leveltrack has no say here. The version is sent as the fixed text
// "-1", not taken from the gameVersion field.
void PomeruSDKBase::setGameEventTrack(std::string_view eventName, std::int32_t action, std::int64_t time) {
    if (!haveTrack) return;
    try {
        const PomeruSDK_FormData record = {{"event", std::string(eventName)},
                                           {"gameVersion", "-1"},
                                           {"time", std::to_string(time)},
                                           {"type", std::to_string(action)}};
        log::info("-=======打点上报：{}", recordJson(record));
        post("/events/customCheckpointRecord", record, "", "-=======打点上报back：");
    } catch (const std::exception&) {
        log::error("-------setGameEventTrack  error");
    }
}

// The flag works as an off switch and starts as true, and none of the adapters here changes it, so
// nothing is posted until other code clears it. The log label goes behind the answer here, while
// the other two records put theirs in front.
void PomeruSDKBase::adTrackPust(std::string_view action, std::string_view type, std::string_view advertId) {
    if (ad_track_log) return;
    const PomeruSDK_FormData record = {{"action", std::string(action)},
                                       {"clickLocation", ""},
                                       {"location", ""},
                                       {"advertId", std::string(advertId)},
                                       {"type", std::string(type)}};
    post("/events/adRecord", record, "-----adTrackPust", "");
}

void PomeruSDKBase::hideBanner() {
    log::info("------sdk base:隐藏banner");
}

void PomeruSDKBase::showBanner() {
    log::info("------sdk base:显示banner");
}

void PomeruSDKBase::showSpotByPause() {
    log::info("------sdk base:暂停插屏");
}

void PomeruSDKBase::showSpotOther() {
    log::info("------sdk base:其他插屏");
}

// Grants the reward at once without an advert, so a reward flow can be played through where no
// native support exists. The second callback is never called.
void PomeruSDKBase::showRewardVideo(std::function<void()> success, std::function<void()>) {
    log::info("------sdk base:激励视频");
    if (success) success();
}

void PomeruSDKBase::showSpotByFinish() {
    log::info("------sdk base:结算插屏");
}

// Replaces whatever the caller had in out with a new object. The name comes from the virtual
// type(), so a derived adapter reports its own.
void PomeruSDKBase::describe(nlohmann::json& out) const {
    out = {{"type", type()},
           {"ad_track_log", ad_track_log},
           {"haveTrack", haveTrack},
           {"Leveltrack", Leveltrack},
           {"isbn", isbn},
           {"isProtocol", isProtocol},
           {"gameStartTime", gameStartTime},
           {"isVerified", isVerified},
           {"gameVersion", gameVersion}};
}

void PomeruSDKForAndroid::Init() {
    isProtocol = PomeruSDK_AndroidUtil::isOpenInt("isProtocol");
    PomeruSDK_ConfigData::pomeru_AgeAppropriate = PomeruSDK_AndroidUtil::isOpenInt("AgeAppropriate");
    const std::int32_t trackNum = PomeruSDK_AndroidUtil::isOpenInt("trackNum");
    // The assignment runs from right to left, so both switches get the same result: 100 turns them
    // on, and any other number, such as 1 or 99, turns them off.
    Leveltrack = haveTrack = trackNum == 100;
    isVerified = PomeruSDK_AndroidUtil::getBoolValue("isVerified", false);
    isbn = PomeruSDK_AndroidUtil::GetStringValue("isbn");
    // The number is turned round: 0 from the host makes isAudit true, anything else makes it
    // false.
    PomeruSDK_GlobalValue::isAudit = PomeruSDK_AndroidUtil::isOpenInt("isAudit") == 0;
}

// An empty channel answers false before the host's isAudit is read, so the true passed with that
// key matters only once a channel is set.
bool PomeruSDKForAndroid::isShenhe() {
    if (PomeruSDK_AndroidUtil::GetStringValue("channel").empty()) return false;
    return PomeruSDK_AndroidUtil::getBoolValue("isAudit", true);
}

std::string PomeruSDKForAndroid::getPlatformString() {
    return PomeruSDK_AndroidUtil::GetStringValue("channel");
}

// The last argument of Dotting uses the same numbers as the base's actions: 0 start, 1 finish, 2
// fail. The bridge gets the call directly, so haveTrack and gameStartTime play no part in these
// three methods.
void PomeruSDKForAndroid::DotGameStart(std::string_view mode, std::int32_t value) {
    PomeruSDK_AndroidUtil::Dotting(mode, value, 0);
}

void PomeruSDKForAndroid::DotGameFinish(std::string_view mode, std::int32_t value) {
    PomeruSDK_AndroidUtil::Dotting(mode, value, 1);
}

void PomeruSDKForAndroid::DotGameFail(std::string_view mode, std::int32_t value) {
    PomeruSDK_AndroidUtil::Dotting(mode, value, 2);
}

void PomeruSDKForAndroid::CustomEventDot(std::string_view key) {
    PomeruSDK_AndroidUtil::CustomEventDot(key);
}

std::int32_t PomeruSDKForAndroid::isOpen(std::string_view key) {
    return PomeruSDK_AndroidUtil::isOpenInt(key);
}

bool PomeruSDKForAndroid::getBoolValue(std::string_view key, bool flag) {
    return PomeruSDK_AndroidUtil::getBoolValue(key, flag);
}

std::string PomeruSDKForAndroid::GetStringValue(std::string_view key) {
    return PomeruSDK_AndroidUtil::GetStringValue(key);
}

std::string PomeruSDKForAndroid::getHeader() {
    return PomeruSDK_AndroidUtil::getHeader();
}

void PomeruSDKForAndroid::hideBanner() {
    PomeruSDK_AndroidUtil::callAndroid(PomeruSDK_AndroidUtil::ACTION_BANNER_HIDE);
}

void PomeruSDKForAndroid::showBanner() {
    PomeruSDK_AndroidUtil::callAndroid(PomeruSDK_AndroidUtil::ACTION_BANNER_SHOW);
}

void PomeruSDKForAndroid::showSpotByPause() {
    PomeruSDK_AndroidUtil::showPauseAd(true, 300);
}

void PomeruSDKForAndroid::showSpotOther() {
    PomeruSDKBase::showSpotOther();
    PomeruSDK_AndroidUtil::showSpotOther();
}

// Both callbacks move into one object whose ownership passes to the bridge. Neither is called
// here, so the outcome depends on what the bridge does with that object.
void PomeruSDKForAndroid::showRewardVideo(std::function<void()> success, std::function<void()> fail) {
    PomeruSDK_AndroidUtil::callRewardedVideo(PomeruSDK_AndroidUtil::ACTION_AD_WATCH,
                                             std::make_unique<WatchingVedio>(std::move(success), std::move(fail)),
                                             true);
}

void PomeruSDKForAndroid::showSpotByFinish() {
    PomeruSDK_AndroidUtil::showResultAd(true, 300);
}

// Asks the host again on each call instead of using the isbn field that Init filled.
std::string PomeruSDKForAndroid::GetIsbnTest() {
    return PomeruSDK_AndroidUtil::GetStringValue("isbn");
}

// Sets the version only. haveTrack keeps its default of false, so the inherited level tracking
// sends nothing until other code turns it on.
void PomeruSDKForIOS::Init() {
    gameVersion = PomeruSDK_ConfigData::pomeru_iosGameVersion;
}

void PomeruSDKForIOS::hideBanner() {
    PomeruSDKIosTool::hideBanner();
}

void PomeruSDKForIOS::showBanner() {
    PomeruSDKIosTool::showBanner();
}

// Pause and finish share the native library's one interstitial entry point. showSpotOther is not
// overridden, so on iOS it only logs.
void PomeruSDKForIOS::showSpotByPause() {
    PomeruSDKIosTool::showInterstitial();
}

void PomeruSDKForIOS::showRewardVideo(std::function<void()>, std::function<void()>) {
    PomeruSDKIosTool::showRewarded();
}

void PomeruSDKForIOS::showSpotByFinish() {
    PomeruSDKIosTool::showInterstitial();
}

} // namespace pomeru
