// The SDK facade: the one object the game talks to for adverts, tracking, platform values and compliance overlays.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/ref.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk/services/PomeruSDKBase.hpp"

namespace platform {
class SceneObject;
}

namespace pomeru {

class PomeruSDKManager final : public PomeruSDK_SingletonAutoMono<PomeruSDKManager> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDKManager";
    static constexpr std::string_view kOpenIdKey = "pomeru_sdk_openid_uuid";
    static constexpr std::string_view kOnlineVersionKey = "pomeru_sdk_online_version";
    static constexpr std::size_t kOpenIdLength = 32;
    // Read only: when it holds 1 the verification query is skipped.
    static constexpr std::string_view kAgeNoticeOkKey = "pomeru_ageAppropriateOk";

    // The facade recorded when its object was created.
    static PomeruSDKManager* Instance();

    // The adapter every request is forwarded to; SDKInit replaces it once.
    std::unique_ptr<PomeruSDKBase> sdk = std::make_unique<PomeruSDKBase>();
    std::string openid_uuid;
    std::string platform;
    std::string platformString;
    std::int32_t dataVersion = 0;
    ::platform::Ref<::platform::SceneObject> isbnObj;

    // The second half of start-up: the Android adapter, the app key, the stored version, platform and openid.
    void SDKInit();
    // Loads the openid uuid, or draws and stores a new one.
    void setOpenId_uuid();

    void showBanner() { sdk->showBanner(); }
    void hideBanner() { sdk->hideBanner(); }
    void showSpotByPause() { sdk->showSpotByPause(); }
    void showSpotByFinish() { sdk->showSpotByFinish(); }
    void showSpotOther() { sdk->showSpotOther(); }
    // In test video mode `success` runs at once and no adapter is asked.
    void showRewardVideo(std::function<void()> success, std::function<void()> fail);
    void DotGameStart(std::string_view mode, std::int32_t value);
    void DotGameFinish(std::string_view mode, std::int32_t value) { sdk->DotGameFinish(mode, value); }
    void DotGameFail(std::string_view mode, std::int32_t value) { sdk->DotGameFail(mode, value); }
    void CustomEventDot(std::string_view key) { sdk->CustomEventDot(key); }
    bool isShenhe() { return sdk->isShenhe(); }
    void initOnlineData();
    std::string getLoginUrl();
    ::platform::SceneObject* ShowIsbn(::platform::SceneObject* parent);
    void HideIsbn();
    void showAge(::platform::SceneObject* obj, ::platform::SceneObject* parent);
    void showYinsiIcon(::platform::SceneObject* obj);
    void showYSConfirm(std::int32_t type, ::platform::SceneObject* parent);
    void showVerified();
    void addListenerBackKey(std::function<void()>, ::platform::SceneObject*) {}

    void onCreate() override;
    void describe(nlohmann::json& out) const override;

    // 32 letters and digits, each drawn without bias from the system's cryptographic random source.
    static std::string newOpenId();

private:
    static void ResetStatics();
    // The host's privacy switch says no privacy badge and no dialog (1 or -1).
    bool privacyOff() const;
    // A pressable picture `name` under `obj` at its own size, local position 0.
    static void makeBadge(::platform::SceneObject& obj, std::string_view name, float scale, const std::string& picture,
                          std::function<void()> pressed);
    static inline ::platform::Ref<PomeruSDKManager> instance;
};

} // namespace pomeru
