/*
 * Turns SDK requests into named calls on the host application and takes the host's JSON answers
 * back in. The request methods fetch the host first; without one, queries give a fallback and
 * commands do nothing, except that a rewarded video is then answered as watched. A rewarded video
 * runs both ways: callRewardedVideo parks the request in a static slot, and ReceiverResult takes
 * it out and runs one of its callbacks. The rating prompt keeps its turn count and its off switch
 * in the key-value store, and can take its place in front of the result advert.
 */
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"

#include <nlohmann/json.hpp>

#include <limits>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/host/host_text.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_CommonSimpleTool.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using platform::HostValue;
namespace log = platform::log;

namespace {

// Marks a rating panel whose buttons already carry the prompt's handlers, so that one press sends one request.
class RatePromptButtons final : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_RatePromptButtons";
};

// Null while the SDK is bound to no world, so callers test the result before they read or write a
// counter.
platform::KeyValueStore* sdkStore() {
    platform::World* world = sdkWorld();
    return world ? world->service<platform::KeyValueStore>() : nullptr;
}

} // namespace

// Starts from the struct's defaults and overwrites just the fields that are present. So {"flag":1}
// yields code 2200, flag 1 and action_id -1, which ReceiverResult takes as a watched video. One
// bad field rejects the whole message.
std::optional<videoCall> videoCall::parse(std::string_view text, std::string& error) {
    // Within the limits of short messages: a host text may be anything.
    const nlohmann::json parsed = platform::parseJson(text, platform::kMessageJsonLimits).value;
    if (!parsed.is_object()) {
        error = fmt::format("the callback message is no JSON object ({} bytes)", text.size());
        return std::nullopt;
    }
    videoCall call;
    for (auto [name, field] :
         {std::pair{"code", &call.code}, std::pair{"flag", &call.flag}, std::pair{"action_id", &call.action_id}}) {
        auto it = parsed.find(name);
        if (it == parsed.end()) continue;
        // The type test comes first, because get<long long> on a text value would throw. The range
        // is tested in 64 bits before the narrowing below, so 2147483648 is refused instead of
        // turning negative. A number written as 1.0 is a floating-point value and is refused too.
        if (!it->is_number_integer() || it->get<long long>() < std::numeric_limits<std::int32_t>::min() ||
            it->get<long long>() > std::numeric_limits<std::int32_t>::max()) {
            error = fmt::format("the callback message's '{}' is no 32-bit integer", name);
            return std::nullopt;
        }
        *field = it->get<std::int32_t>();
    }
    return call;
}

// Writes all three fields, so parse reads the same values back; callRewardedVideo uses this to
// send itself an answer when there is no host.
std::string videoCall::toJson() const {
    return nlohmann::json{{"code", code}, {"flag", flag}, {"action_id", action_id}}.dump();
}

// Drops a pending video request without running either of its callbacks, and starts both counters
// again from 0.
void PomeruSDK_AndroidUtil::ResetStatics() {
    instance.reset();
    _mWatchi.reset();
    successes = 0;
    failures = 0;
}

PomeruSDK_AndroidUtil* PomeruSDK_AndroidUtil::GetInstance() {
    if (PomeruSDK_AndroidUtil* live = liveComponent(instance)) return live;
    PomeruSDK_CanvasDontDestory* canvas = PomeruSDK_CanvasDontDestory::GetInstance();
    if (!canvas) return nullptr;
    return canvas->GetOtherInstance<PomeruSDK_AndroidUtil>(kReceiverObjectName, nullptr);
}

// The newest component takes over the record from an earlier one.
void PomeruSDK_AndroidUtil::onCreate() {
    registerStaticReset(&ResetStatics);
    instance = this;
}

bool PomeruSDK_AndroidUtil::onAndroid() {
    platform::World* world = sdkWorld();
    platform::HostBridge* bridge = world ? platform::HostBridge::of(*world) : nullptr;
    return bridge && bridge->hasHost();
}

// Null means that no host application is there, which callers treat as a normal case and not as an
// error. The two dereferences below rest on onAndroid having just found both a world and a bridge.
platform::NativeHost* PomeruSDK_AndroidUtil::host() {
    if (!onAndroid()) return nullptr;
    return &platform::HostBridge::of(*sdkWorld())->host();
}

// A missing host and a failed call both give an empty text, so the caller can't tell them apart.
std::string PomeruSDK_AndroidUtil::GetStringValue(std::string_view key) {
    platform::NativeHost* h = host();
    if (!h) return {};
    return h->callString("getStringValue", {std::string(key)}).valueOr({});
}

// A result of -1 covers a missing host and a failed call as well as a host that answers -1.
std::int32_t PomeruSDK_AndroidUtil::isOpenInt(std::string_view key) {
    platform::NativeHost* h = host();
    if (!h) return -1;
    auto first = h->callInt("getValue2", {std::string(key)});
    log::info("isOpenInt:{}", first.valueOr(-1));
    return h->callInt("getValue2", {std::string(key)}).valueOr(-1);
}

// Falls back to defaultV without a host and when the call fails; just the second case leaves a
// warning. ShowRate relies on this to work with its own defaults.
std::int32_t PomeruSDK_AndroidUtil::getIntValue(std::string_view key, std::int32_t defaultV) {
    platform::NativeHost* h = host();
    if (!h) return defaultV;
    auto result = h->callInt("getIngterValue", {std::string(key)});
    if (!result) {
        log::warn("没有相应的安卓方法7");
        return defaultV;
    }
    log::info("getIntValue--{}--getIngterValue{}", key, result.value);
    return result.value;
}

bool PomeruSDK_AndroidUtil::getBoolValue(std::string_view key, bool flag) {
    platform::NativeHost* h = host();
    if (!h) return flag;
    auto result = h->callBool("getBooleanValue", {std::string(key)});
    if (!result) {
        log::warn("没有相应的安卓方法8");
        return flag;
    }
    return result.value;
}

// Sends the code and waits for no answer: a failure is logged, and the caller learns nothing of
// it.
void PomeruSDK_AndroidUtil::callAndroid(std::int32_t actionCode) {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===callAndroid actionCode:{}", actionCode);
    if (!h->callVoid("callAndroid", {actionCode}).ok) log::warn("callAndroid {} error", actionCode);
}

// Takes ownership of the request and holds one at a time. Without a host it builds the answer
// itself, with flag 1, and passes it through ReceiverResult, so both paths end in the same code.
// That answer settles the request when actionCode is 2200, the one code ReceiverResult accepts.
void PomeruSDK_AndroidUtil::callRewardedVideo(std::int32_t actionCode, std::unique_ptr<WatchingVedio> watch,
                                              bool showLoading) {
    if (_mWatchi) log::warn("===rewarded video: a new request replaces the pending one, whose callbacks will not run");
    // Stored before the host is asked, so that an answer arriving during the call already finds
    // its request.
    _mWatchi = std::move(watch);
    log::info("===callAndroid actionCode:{}", actionCode);
    platform::NativeHost* h = host();
    if (!h) {
        // No host application: the video counts as watched at once.
        PomeruSDK_AndroidUtil* receiver = GetInstance();
        const std::string answer = videoCall{actionCode, 1, -1}.toJson();
        if (receiver) {
            receiver->ReceiverResult(answer);
        } else {
            log::error("===rewarded video: no receiver object (the SDK is bound to no world)");
        }
        return;
    }
    if (!h->callVoid("callPay", {actionCode}).ok) {
        // The request stays pending; an answer may still come if the host recovers.
        PomeruSDK_GlobalValue::isOpenVedio = false;
        log::warn("没有相应的安卓方法12");
        return;
    }
    // Reached just when the host accepted the call, so a refused request puts up no loading view.
    // ReceiverResult calls HideLoading when it takes the answer.
    if (showLoading) PomeruSDK_CommonSimpleTool::ShowLoading();
}

void PomeruSDK_AndroidUtil::showPauseAd(bool isSupportNative, float top) {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===showPauseAd:{} top:{}", isSupportNative, top);
    if (!h->callVoid("showPauseAd", {isSupportNative, top}).ok) log::warn("没有相应的安卓方法3");
}

void PomeruSDK_AndroidUtil::showResultAd(bool isSupportNative, float top) {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===showResultAd:{} top:{}", isSupportNative, top);
    if (!h->callVoid("showResultAd", {isSupportNative, top}).ok) log::warn("没有相应的安卓方法5");
}

// ShowRate runs before the host test because it also counts the request and can show its panel
// without a host. When the panel is up, the host gets false and 0 in place of the caller's two
// values.
void PomeruSDK_AndroidUtil::showResultAd(platform::SceneObject* comment, bool isSupportNative, float top) {
    const bool shown = ShowRate(comment);
    platform::NativeHost* h = host();
    if (!h) return;
    const bool ok =
        shown ? h->callVoid("showResultAd", {false, 0}).ok : h->callVoid("showResultAd", {isSupportNative, top}).ok;
    if (!ok) log::warn("没有相应的安卓方法4");
}

void PomeruSDK_AndroidUtil::showSpotOther() {
    platform::NativeHost* h = host();
    if (!h) return;
    if (!h->callVoid("showOtherSpotsAd", {std::string("Other")}).ok) log::warn("没有相应的安卓方法---showOtherSpotsAd");
}

void PomeruSDK_AndroidUtil::showNativeView(float top) {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===showNativeView :{}", top);
    platform::World* world = sdkWorld();
    auto* device = world ? world->service<platform::Device>() : nullptr;
    if (device) log::info("Screen.width:{},Screen.height:{}", device->screenWidth(), device->screenHeight());
    if (!h->callVoid("showNativeView", {top}).ok) log::warn("没有相应的安卓方法2");
}

void PomeruSDK_AndroidUtil::closeNativeView() {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===closeNativeView??");
    if (!h->callVoid("closeNativeView").ok) log::warn("没有相应的安卓方法6");
}

void PomeruSDK_AndroidUtil::Vibrate(std::int32_t s) {
    platform::NativeHost* h = host();
    if (!h) return;
    log::info("===Vibrate s:{}", s);
    // The result is dropped: unlike the calls around it, a failed vibration leaves no warning.
    h->callVoid("Vibrate", {s});
}

void PomeruSDK_AndroidUtil::Dotting(std::string_view mode, std::int32_t level, std::int32_t actionMode) {
    platform::NativeHost* h = host();
    if (!h) return;
    if (!h->callVoid("callLevel", {std::string(mode), level, actionMode}).ok) log::warn("没有相应的安卓方法11");
}

void PomeruSDK_AndroidUtil::CustomEventDot(std::string_view eventName) {
    platform::NativeHost* h = host();
    if (!h) return;
    if (!h->callVoid("gameEvent", {std::string(eventName)}).ok) log::warn("自定义打点事件失败");
}

std::string PomeruSDK_AndroidUtil::getHeader() {
    platform::World* world = sdkWorld();
    platform::HostBridge* bridge = world ? platform::HostBridge::of(*world) : nullptr;
    if (!bridge) return {};
    return bridge->host().callString("getHeader").valueOr({});
}

// reqCount is the number of earlier calls. With the defaults, index 3 and interval 3, it must
// exceed 3 and leave remainder 1, so the prompt is due at 4, 7 and 10, which are the fifth, eighth
// and eleventh calls. Without a host the defaults apply and the prompt still comes up.
bool PomeruSDK_AndroidUtil::ShowRate(platform::SceneObject* comment) {
    platform::KeyValueStore* kv = sdkStore();
    if (!kv) {
        log::error("rating prompt: no store (the SDK is bound to no world)");
        return false;
    }
    const int showRateCount = kv->getInt("showRateCount", 0);
    const int reqCount = kv->getInt("rate_reqcount", 0);
    const int isShow = kv->getInt("isShow", 0);
    bool result = false;
    if (getBoolValue("isShowRate", true)) {
        const int index = getIntValue("rate_index", 3);
        const int interval = getIntValue("rate_interval", 3);
        // An interval of 0 takes no remainder; below 2 the remainder never equals interval - 2.
        if (reqCount > index && interval != 0 && reqCount % interval == interval - 2) {
            log::info("广告页面是否显示：{}", isShow);
            // Any other value of isShow ends the prompt for good: the Yes button raises it, and so
            // does the branch below once showRateCount has reached 5.
            if (isShow == 0) {
                if (showRateCount >= 5) {
                    kv->setInt("isShow", 1);
                } else if (comment) {
                    comment->setActive(true);
                    attachRateHandlers(*comment);
                    result = true;
                } else {
                    log::warn("rating prompt: no panel to show");
                }
            }
        }
    }
    // Counted on each call that has a store, whether or not the panel came up, because the turn is
    // worked out from this number.
    kv->setInt("rate_reqcount", reqCount + 1);
    log::info("reqCount：{}", reqCount + 1);
    return result;
}

// ShowRate calls this each time it shows the panel, and the marker component keeps the handlers
// from being added twice. The handlers hold a Ref and test it on each press, since the panel may
// be gone by then.
void PomeruSDK_AndroidUtil::attachRateHandlers(platform::SceneObject& comment) {
    if (comment.getComponent<RatePromptButtons>()) return;
    comment.addComponent<RatePromptButtons>();
    platform::Ref<platform::SceneObject> panel(&comment);
    if (platform::SceneObject* yes = comment.find("Comment/Yes")) {
        if (auto* button = yes->getComponent<platform::Button>()) {
            button->onClick.add([panel] {
                callAndroid(ACTION_RATE);
                // Uses the recorded component instead of GetInstance, which could create a
                // receiver object just to find that it has no listeners.
                if (PomeruSDK_AndroidUtil* self = liveComponent(instance); self && !self->_eventInterface.empty())
                    self->_eventInterface.invoke(AdType::Active_showRate);
                if (platform::SceneObject* p = panel.get()) p->setActive(false);
                // Makes isShow nonzero, which stops ShowRate from showing the panel again.
                if (platform::KeyValueStore* kv = sdkStore()) kv->setInt("isShow", kv->getInt("isShow", 0) + 1);
            });
        }
    }
    if (platform::SceneObject* no = comment.find("Comment/No")) {
        if (auto* button = no->getComponent<platform::Button>()) {
            button->onClick.add([panel] {
                // Refusing leaves isShow at 0, so the prompt returns at its next turn, for
                // instance at 7 after a refusal at 4.
                if (platform::SceneObject* p = panel.get()) p->setActive(false);
            });
        }
    }
}

// Empty, malformed and foreign messages leave the pending request where it is, so a later valid
// answer can still settle it. Once a request is taken out, a repeated answer finds the slot empty
// and does nothing.
void PomeruSDK_AndroidUtil::ReceiverResult(const std::string& json) {
    log::info("===android call data:{}", json.empty() ? std::string("empty") : platform::describeHostText(json));
    if (json.empty()) return;
    std::string error;
    std::optional<videoCall> call = videoCall::parse(json, error);
    if (!call) {
        log::error("===android call data ignored: {}", error);
        return;
    }
    if (!_mWatchi || call->code != ACTION_AD_WATCH) return;
    // Taken out first: a callback may start the next request.
    std::unique_ptr<WatchingVedio> request = std::move(_mWatchi);
    // Comes before the callbacks, so that a loading view put up by a request started inside one of
    // them is not hidden here.
    PomeruSDK_CommonSimpleTool::HideLoading();
    // Just flag 1 means success; 0, 2 or an omitted flag, which stays -1, runs the failure
    // callback. The counters go up even if the callback is empty.
    if (call->flag == 1) {
        ++successes;
        if (request->_mPlaySuccess) request->_mPlaySuccess();
    } else {
        ++failures;
        if (request->_mPlayFailure) request->_mPlayFailure();
    }
}

void PomeruSDK_AndroidUtil::describe(nlohmann::json& out) const {
    out["videoPending"] = _mWatchi != nullptr;
    out["videoSuccesses"] = successes;
    out["videoFailures"] = failures;
}

} // namespace pomeru
