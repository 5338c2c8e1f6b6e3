#include "sdk/services/PomeruSDKManager.hpp"

#include <nlohmann/json.hpp>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <random>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "sdk/services/PomeruSDK_OnlineData.hpp"
#include "sdk/services/PomeruSDK_StandIns.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

namespace pomeru {

namespace log = ::platform::log;

namespace {

constexpr std::string_view kOpenIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Fills `bytes` from the kernel's cryptographic source; std::random_device where that is unavailable.
void secureBytes(std::array<unsigned char, 64>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled == bytes.size()) return;
    std::random_device device;
    for (std::size_t i = filled; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(device() & 0xff);
}

::platform::KeyValueStore* sdkStore() {
    ::platform::World* world = sdkWorld();
    return world ? world->service<::platform::KeyValueStore>() : nullptr;
}

} // namespace

void PomeruSDKManager::ResetStatics() {
    instance.reset();
}

PomeruSDKManager* PomeruSDKManager::Instance() {
    return liveComponent(instance);
}

void PomeruSDKManager::onCreate() {
    registerStaticReset(&ResetStatics);
    instance = this;
}

std::string PomeruSDKManager::newOpenId() {
    // A byte below 248 (4 x 62) maps onto the alphabet evenly; the others are drawn again.
    constexpr unsigned kLimit = 4 * kOpenIdAlphabet.size();
    std::string id;
    id.reserve(kOpenIdLength);
    std::array<unsigned char, 64> bytes{};
    while (id.size() < kOpenIdLength) {
        secureBytes(bytes);
        for (unsigned char b : bytes) {
            if (b >= kLimit) continue;
            id.push_back(kOpenIdAlphabet[b % kOpenIdAlphabet.size()]);
            if (id.size() == kOpenIdLength) break;
        }
    }
    return id;
}

void PomeruSDKManager::SDKInit() {
    sdk = std::make_unique<PomeruSDKForAndroid>();
    std::string& umid = PomeruSDK_ConfigData::getOnlineDataId;
    if (PomeruSDK_ConfigData::umidIsBaseNormal) {
        for (auto at = umid.find("qgame_"); at != std::string::npos; at = umid.find("qgame_", at))
            umid.erase(at, std::string_view("qgame_").size());
    }
    ::platform::KeyValueStore* kv = sdkStore();
    dataVersion = kv ? kv->getInt(kOnlineVersionKey, 0) : 0;
    platformString = sdk->getPlatformString();
    platform = sdk->platform();
    setOpenId_uuid();
    sdk->Init();
}

void PomeruSDKManager::setOpenId_uuid() {
    ::platform::KeyValueStore* kv = sdkStore();
    const std::string stored = kv ? kv->getString(kOpenIdKey, "") : std::string();
    // The identifier itself is never logged.
    log::info("------l{}", stored.empty() ? "new" : "stored");
    if (!stored.empty()) {
        openid_uuid = stored;
        PomeruSDK_ConfigData::openid_uuid = stored;
        return;
    }
    openid_uuid = newOpenId();
    PomeruSDK_ConfigData::openid_uuid = openid_uuid;
    if (kv) {
        kv->setString(kOpenIdKey, openid_uuid);
    } else {
        log::error("------l: no store, the openid uuid lasts this run only");
    }
}

void PomeruSDKManager::showRewardVideo(std::function<void()> success, std::function<void()> fail) {
    if (PomeruSDK_GlobalValue::isTestVideo) {
        if (success) success();
        return;
    }
    sdk->showRewardVideo(std::move(success), std::move(fail));
}

void PomeruSDKManager::DotGameStart(std::string_view mode, std::int32_t value) {
    log::info("---dot start");
    sdk->DotGameStart(mode, value);
}

void PomeruSDKManager::initOnlineData() {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    if (!client) return;
    client->Get(
        getLoginUrl(),
        [](bool isErr, std::string text) {
            PomeruSDKManager* facade = PomeruSDKManager::Instance();
            if (!facade) {
                log::warn("online parameters: the facade is gone: nothing applied");
                return;
            }
            PomeruSDK_ApplyOnlineData(isErr, text, *facade->sdk);
        },
        true);
}

std::string PomeruSDKManager::getLoginUrl() {
    return PomeruSDK_WebRequest::getUrl() + "/login/login?dataVersion=" + std::to_string(dataVersion) +
           "&gameVersion=" + std::to_string(sdk->getVersion());
}

::platform::SceneObject* PomeruSDKManager::ShowIsbn(::platform::SceneObject* parent) {
    ::platform::SceneObject* banner = standin::ShowIsbn(parent);
    isbnObj = banner;
    return banner;
}

void PomeruSDKManager::HideIsbn() {
    standin::HideIsbn();
    isbnObj.reset();
}

void PomeruSDKManager::showAge(::platform::SceneObject* obj, ::platform::SceneObject* parent) {
    standin::showAge(obj, parent);
}

void PomeruSDKManager::showYinsiIcon(::platform::SceneObject* obj) {
    standin::showYinsiIcon(obj);
}

void PomeruSDKManager::showYSConfirm(std::int32_t type, ::platform::SceneObject* parent) {
    standin::showYSConfirm(type, parent);
}

void PomeruSDKManager::showVerified() {
    standin::showVerified();
}

void PomeruSDKManager::describe(nlohmann::json& out) const {
    out["platform"] = platform;
    out["platformString"] = platformString;
    out["isAudit"] = PomeruSDK_GlobalValue::isAudit;
    out["isOpenVedio"] = PomeruSDK_GlobalValue::isOpenVedio;
    out["isTestVideo"] = PomeruSDK_GlobalValue::isTestVideo;
    out["pomeru_AgeAppropriate"] = PomeruSDK_ConfigData::pomeru_AgeAppropriate;
    out["hasOpenId"] = !openid_uuid.empty();
    nlohmann::json adapter;
    sdk->describe(adapter);
    out["sdk"] = std::move(adapter);
}

} // namespace pomeru
