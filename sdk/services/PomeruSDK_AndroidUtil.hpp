// The native bridge: the component on "androidReceiverObj" that calls the host's static methods, keeps the pending
// rewarded-video request and takes the host's callback messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host_message.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/handler_list.hpp"

namespace platform {
class NativeHost;
class SceneObject;
} // namespace platform

namespace pomeru {

enum class AdType { WatchiVedio_Success = 0, WatchiVedio_Failure = 1, Active_showRate = 2 };

// One rewarded-video request: its two callbacks (success, failure) and an event its own operations raise.
class WatchingVedio {
public:
    WatchingVedio(std::function<void()> success, std::function<void()> failure)
        : _mPlaySuccess(std::move(success)), _mPlayFailure(std::move(failure)) {}

    void PlaySuccess() { _eventPlayerInfoChanged.invoke(AdType::WatchiVedio_Success); }
    void PlayFailure() { _eventPlayerInfoChanged.invoke(AdType::WatchiVedio_Failure); }

    std::function<void()> _mPlaySuccess;
    std::function<void()> _mPlayFailure;
    platform::HandlerList<AdType> _eventPlayerInfoChanged;
};

// The host's callback message; a field the message omits keeps its default.
struct videoCall {
    std::int32_t code = 2200;
    std::int32_t flag = -1;
    std::int32_t action_id = -1;

    // nullopt (and why, in `error`, without the text itself) for a text that is no JSON object or whose fields are no
    // 32-bit integers.
    static std::optional<videoCall> parse(std::string_view text, std::string& error);
    std::string toJson() const;
};

class PomeruSDK_AndroidUtil final : public platform::Component, public platform::HostMessageReceiver {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_AndroidUtil";
    static constexpr std::string_view kReceiverObjectName = "androidReceiverObj";

    static constexpr std::int32_t STATE_PAUSE = 10;
    static constexpr std::int32_t STATE_RESUME = 20;
    static constexpr std::int32_t STATE_FINISH = 30;
    static constexpr std::int32_t ACTION_SHARE = 1100;
    static constexpr std::int32_t ACTION_SHARE_SUCCESS = 1101;
    static constexpr std::int32_t ACTION_SHARE_FAIL = 1102;
    static constexpr std::int32_t ACTION_FEEDBACK = 1110;
    static constexpr std::int32_t ACTION_RATE = 1201;
    static constexpr std::int32_t ACTION_RATE_SYS = 1202;
    static constexpr std::int32_t ACTION_EXIT = 1301;
    static constexpr std::int32_t ACTION_EXIT_BACK = 1302;
    static constexpr std::int32_t ACTION_AD_PAUSE = 2000;
    static constexpr std::int32_t ACTION_AD_PAUSE_CLOSE = 2106;
    static constexpr std::int32_t ACTION_AD_RESULT = 2001;
    static constexpr std::int32_t ACTION_MORE = 2002;
    static constexpr std::int32_t ACTION_AD_WATCH = 2200;
    static constexpr std::int32_t ACTION_AD_WATCH_NEW = 1999;
    static constexpr std::int32_t ACTION_TO_APP = 2003;
    static constexpr std::int32_t ACTION_TO_APP_RANDOM = 2008;
    static constexpr std::int32_t ACTION_TO_WECHAT = 2004;
    static constexpr std::int32_t ACTION_TO_WECHAT_AUTO = 2005;
    static constexpr std::int32_t ACTION_ATTENTION_WECHAT = 2006;
    static constexpr std::int32_t ACTION_EXCHANGE_CODE = 2007;
    static constexpr std::int32_t ACTION_RANKS = 3000;
    static constexpr std::int32_t ACTION_RANKS_LOGIN = 3001;
    static constexpr std::int32_t ACTION_RANKS_SUBMIT = 3002;
    static constexpr std::int32_t ACTION_BANNER_SHOW = 2102;
    static constexpr std::int32_t ACTION_BANNER_HIDE = 2103;

    // The host key of the video switch.
    static constexpr std::string_view isOpenVideo = "isOpenVideo";

    // The bridge component, getting or creating the receiver object when it is missing; nullptr only while the SDK is
    // bound to no world.
    static PomeruSDK_AndroidUtil* GetInstance();

    // Whether the process talks to a host application ("runs on Android"): the world's host bridge has a host.
    static bool onAndroid();

    static std::string GetStringValue(std::string_view key = "channel");
    static std::int32_t isOpenInt(std::string_view key);
    static std::int32_t getIntValue(std::string_view key, std::int32_t defaultV);
    static bool getBoolValue(std::string_view key, bool flag);
    static void callAndroid(std::int32_t actionCode);
    static void callRewardedVideo(std::int32_t actionCode, std::unique_ptr<WatchingVedio> watch, bool showLoading);
    static void showPauseAd(bool isSupportNative, float top);
    static void showResultAd(bool isSupportNative, float top);
    // The finish interstitial with the rating prompt `comment` in front of it when the prompt is due.
    static void showResultAd(platform::SceneObject* comment, bool isSupportNative, float top);
    static void showSpotOther();
    static void showNativeView(float top);
    static void closeNativeView();
    static void Vibrate(std::int32_t s = 20);
    static void Dotting(std::string_view mode, std::int32_t level, std::int32_t actionMode);
    static void CustomEventDot(std::string_view eventName);
    // "getHeader" without the platform test; empty on failure.
    static std::string getHeader();

    // The rating prompt: shows `comment` (buttons "Comment/Yes" and "Comment/No") when its turn has come.
    static bool ShowRate(platform::SceneObject* comment);

    // The pending rewarded-video request, if any.
    static const WatchingVedio* pendingVideo() { return _mWatchi.get(); }

    // Takes a callback message: answers the pending rewarded video (code 2200), ignores anything else.
    void ReceiverResult(const std::string& json) override;

    void onCreate() override;
    void describe(nlohmann::json& out) const override;

    // Listeners of the rating prompt's acceptance (Active_showRate).
    platform::HandlerList<AdType> _eventInterface;

    // How often a pending request's success and failure callbacks ran.
    static int videoSuccesses() { return successes; }
    static int videoFailures() { return failures; }

private:
    static platform::NativeHost* host();
    static void ResetStatics();
    static void attachRateHandlers(platform::SceneObject& comment);

    static inline platform::Ref<PomeruSDK_AndroidUtil> instance;
    static inline std::unique_ptr<WatchingVedio> _mWatchi;
    static inline int successes = 0;
    static inline int failures = 0;
};

} // namespace pomeru
