#pragma once
// The host application stand-in on desktop: configuration from a file, a counted-down advert, banner and journal.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/native_host.hpp"

namespace platform {

class Resources;

// The resource the desktop host reads its settings from.
inline constexpr std::string_view kDesktopHostResource = "host/desktop-host";

// Action codes of callAndroid and callPay that the desktop host acts on; the other known ones are only journalled.
inline constexpr int kActionBannerShow = 2102;
inline constexpr int kActionBannerHide = 2103;
inline constexpr int kActionRate = 1201;
inline constexpr int kActionAdWatch = 2200;
// The action id the host puts in every rewarded video answer.
inline constexpr int kVideoActionId = -1;

struct DesktopHostSettings {
    // The host's configuration values by key, read by getStringValue, getValue2, getIngterValue and
    // getBooleanValue (each converting to its own kind).
    std::map<std::string, HostValue, std::less<>> config;
    // Length of the stand-in advert in unscaled seconds.
    double videoSeconds = 5.0;
    // The object whose ReceiverResult gets the advert's answers (the project's host receiver).
    std::string receiverObject = kDefaultReceiverObjectName;

    // Values that let the game run without a host application.
    static DesktopHostSettings defaults();
    // The defaults overlaid with the file's values; a missing or malformed file (or value) gives an error line
    // and keeps the defaults for what it could not read. Known keys keep the kind of their default.
    static DesktopHostSettings fromJson(const nlohmann::json* file);
    static DesktopHostSettings load(Resources& resources);
    // The same from a file of this form anywhere on disk; a file that cannot be read gives an error line naming it.
    static DesktopHostSettings loadFile(const std::filesystem::path& file);
};

enum class VideoState { Idle, Playing };

class DesktopHost final : public NativeHost {
public:
    explicit DesktopHost(DesktopHostSettings settings = DesktopHostSettings::defaults());

    HostCallResult call(std::string_view method, std::vector<HostValue> args, HostKind resultKind) override;
    void update(std::int64_t frame, float unscaledDelta) override;
    // Every action asked of the host (void calls), oldest first.
    std::vector<HostCallRecord> journal() const override { return journal_; }

    const DesktopHostSettings& settings() const { return settings_; }

    // The stand-in advert, as its overlay shows it.
    VideoState videoState() const { return videoState_; }
    double secondsLeft() const;
    // The overlay's close button: ends the advert early (flag 0); false when none is playing.
    bool closeVideo() { return finishVideo(false); }
    // Ends the advert as if watched to the end (flag 1); false when none is playing.
    bool watchVideo() { return finishVideo(true); }

    bool bannerVisible() const { return bannerVisible_; }
    bool interstitialVisible() const { return interstitialVisible_; }
    // The interstitial overlay's close button; false when none is showing.
    bool closeInterstitial();
    // Vibrate calls so far.
    int vibrationCount() const { return vibrationCount_; }

    // Called right after the advert, the banner or the interstitial is shown or hidden (not at each tick of the
    // countdown), so that the overlay follows changes made between frames. One listener; empty removes it.
    void setStateListener(std::function<void()> listener) { stateListener_ = std::move(listener); }
    bool hasStateListener() const { return static_cast<bool>(stateListener_); }

private:
    using Handler = void (DesktopHost::*)(const std::vector<HostValue>& args, HostCallResult& result);
    struct Method {
        std::string_view name;
        // The argument kinds the method accepts; most have one form.
        std::vector<std::vector<HostKind>> forms;
        HostKind result;
        Handler handler;
    };
    static const std::vector<Method>& methods();

    void getStringValue(const std::vector<HostValue>& args, HostCallResult& result);
    void getValue2(const std::vector<HostValue>& args, HostCallResult& result);
    void getBooleanValue(const std::vector<HostValue>& args, HostCallResult& result);
    void getHeader(const std::vector<HostValue>& args, HostCallResult& result);
    void callAndroid(const std::vector<HostValue>& args, HostCallResult& result);
    void callPay(const std::vector<HostValue>& args, HostCallResult& result);
    void showInterstitial(const std::vector<HostValue>& args, HostCallResult& result);
    void vibrate(const std::vector<HostValue>& args, HostCallResult& result);
    void journalOnly(const std::vector<HostValue>& args, HostCallResult& result);

    const HostValue* configValue(const std::vector<HostValue>& args) const;
    void startVideo();
    bool finishVideo(bool watched);
    void answerVideo(bool watched);
    void notifyState();

    DesktopHostSettings settings_;
    std::vector<HostCallRecord> journal_;
    std::int64_t frame_ = 0;
    VideoState videoState_ = VideoState::Idle;
    double videoElapsed_ = 0.0;
    bool bannerVisible_ = false;
    bool interstitialVisible_ = false;
    int vibrationCount_ = 0;
    std::function<void()> stateListener_;
};

// The text the host sends when a rewarded video ends: {"code":2200,"flag":1,"action_id":-1}.
std::string videoAnswer(int code, int actionId, bool watched);

// The host of this system: the desktop stand-in on desktop systems, none (nullptr) where a real one is needed.
// `hostConfig`, when given, replaces the shipped settings resource.
std::unique_ptr<NativeHost> makeDefaultHost(Resources& resources, std::string receiverObject,
                                            const std::optional<std::filesystem::path>& hostConfig = std::nullopt);

} // namespace platform
