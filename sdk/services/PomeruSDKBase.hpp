// The platform adapters the facade forwards to: the base (editor and platforms without native support), Android
// (the host bridge), iOS (the native library) and WeChat (the base).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pomeru {

class PomeruSDKBase {
public:
    virtual ~PomeruSDKBase() = default;

    // When true, advertising records are not posted.
    bool ad_track_log = true;
    // Level and custom-event tracking over HTTP is on.
    bool haveTrack = false;
    bool Leveltrack = true;
    // Publication-number text for the ISBN banner.
    std::string isbn;
    // Privacy switch from the host: 1 and -1 switch the privacy badge and dialog off.
    std::int32_t isProtocol = 2;
    // Start of the level being played, Unix milliseconds.
    std::int64_t gameStartTime = 0;
    // Real-name verification is wanted.
    bool isVerified = true;
    // Game version sent with level records.
    std::int32_t gameVersion = 1;

    virtual void Init();
    virtual bool isShenhe() { return false; }
    virtual std::string platform() { return "1"; }
    virtual std::string getPlatformString() { return "base"; }
    virtual void DotGameStart(std::string_view mode, std::int32_t value) { setLevelTrack(value, mode, 0); }
    virtual std::int32_t getVersion() { return 1; }
    virtual void DotGameFinish(std::string_view mode, std::int32_t value) { setLevelTrack(value, mode, 1); }
    virtual void DotGameFail(std::string_view mode, std::int32_t value) { setLevelTrack(value, mode, 2); }
    virtual void CustomEventDot(std::string_view key);
    virtual void setLevelTrack(std::int32_t level, std::string_view mode, std::int32_t action);
    virtual void setGameEventTrack(std::string_view eventName, std::int32_t action, std::int64_t time);
    virtual void adTrackPust(std::string_view action, std::string_view type, std::string_view advertId);
    virtual std::int32_t isOpen(std::string_view) { return -1; }
    virtual bool getBoolValue(std::string_view, bool) { return false; }
    virtual std::string GetStringValue(std::string_view) { return {}; }
    virtual void callNative(std::string_view) {}
    virtual std::string getHeader() { return {}; }
    virtual void hideBanner();
    virtual void showBanner();
    virtual void showSpotByPause();
    virtual void showSpotOther();
    virtual void showRewardVideo(std::function<void()> success, std::function<void()> fail);
    virtual void showSpotByFinish();
    virtual std::string GetIsbnTest() { return isbn; }

    // The adapter's class name, for the driver.
    virtual std::string_view type() const { return "PomeruSDKBase"; }
    // The fields by name.
    void describe(nlohmann::json& out) const;
};

class PomeruSDKForAndroid final : public PomeruSDKBase {
public:
    // Reads the host's switches (and not the base's test values).
    void Init() override;
    bool isShenhe() override;
    std::string platform() override { return "2"; }
    std::string getPlatformString() override;
    void DotGameStart(std::string_view mode, std::int32_t value) override;
    void DotGameFinish(std::string_view mode, std::int32_t value) override;
    void DotGameFail(std::string_view mode, std::int32_t value) override;
    void CustomEventDot(std::string_view key) override;
    std::int32_t isOpen(std::string_view key) override;
    bool getBoolValue(std::string_view key, bool flag) override;
    std::string GetStringValue(std::string_view key) override;
    std::string getHeader() override;
    void hideBanner() override;
    void showBanner() override;
    void showSpotByPause() override;
    void showSpotOther() override;
    void showRewardVideo(std::function<void()> success, std::function<void()> fail) override;
    void showSpotByFinish() override;
    std::string GetIsbnTest() override;
    std::string_view type() const override { return "PomeruSDKForAndroid"; }
};

class PomeruSDKForIOS final : public PomeruSDKBase {
public:
    void Init() override;
    std::string platform() override { return "3"; }
    std::string getPlatformString() override { return "appstore"; }
    void CustomEventDot(std::string_view) override {}
    void hideBanner() override;
    void showBanner() override;
    void showSpotByPause() override;
    // The iOS host's outcome is not reported: neither callback ever runs.
    void showRewardVideo(std::function<void()> success, std::function<void()> fail) override;
    void showSpotByFinish() override;
    std::string_view type() const override { return "PomeruSDKForIOS"; }
};

class PomeruSDKForWeChat final : public PomeruSDKBase {
public:
    std::string_view type() const override { return "PomeruSDKForWeChat"; }
};

} // namespace pomeru
