/*
 * Stands between its callers and the platform adapter, and builds the compliance badges and
 * dialogs. SDKInit installs the Android adapter, reads the stored data version, settles the open
 * id and then runs the adapter's Init; adverts, dots and version queries afterwards go through
 * that adapter. Badges and dialogs first check their switches, which come from the adapter, the
 * shared config or the key-value store. Web answers arrive later through callbacks, which look up
 * the manager, world or canvas afresh instead of holding pointers to them.
 */
#include "sdk/services/PomeruSDKManager.hpp"

#include <nlohmann/json.hpp>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <exception>
#include <optional>
#include <random>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/key_value_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "sdk/services/PomeruSDK_ComplianceNet.hpp"
#include "sdk/services/PomeruSDK_ComplianceTools.hpp"
#include "sdk/services/PomeruSDK_OnlineData.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"
#include "sdk/services/PomeruSDK_Yinsi.hpp"
#include "sdk/services/PomeruSDK_ageAppropriate.hpp"
#include "sdk/services/PomeruSDK_verified.hpp"

namespace pomeru {

namespace log = ::platform::log;

namespace {

constexpr std::string_view kOpenIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Fills `bytes` from the kernel's cryptographic source; std::random_device where that is unavailable.
void secureBytes(std::array<unsigned char, 64>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked for, so each round continues behind those
        // already filled. An interrupted call is simply repeated; any other error, or a result of
        // 0, leaves the loop and the rest to the fallback below.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled == bytes.size()) return;
    std::random_device device;
    // Starts at filled, so the bytes the kernel did deliver are kept.
    for (std::size_t i = filled; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(device() & 0xff);
}

::platform::KeyValueStore* sdkStore() {
    ::platform::World* world = sdkWorld();
    // Callers have to cope with nullptr: without a bound world there is no store, and they fall
    // back to defaults.
    return world ? world->service<::platform::KeyValueStore>() : nullptr;
}

} // namespace

void PomeruSDKManager::ResetStatics() {
    instance.reset();
}

PomeruSDKManager* PomeruSDKManager::Instance() {
    return liveComponent(instance);
}

// The manager created last becomes the one Instance() works from. Registering the reset lets
// resetSdkStatics drop that reference along with the rest of the SDK's state.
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
            // Byte 62 gives index 0 and so '0', 247 gives 61 and so 'z', and 250 is skipped.
            // Without the skip, 248 to 255 would make the first eight characters of the alphabet
            // slightly more likely than the others. Skipped bytes shorten the yield of a batch,
            // which is why the outer loop draws again until the id is full.
            if (b >= kLimit) continue;
            id.push_back(kOpenIdAlphabet[b % kOpenIdAlphabet.size()]);
            if (id.size() == kOpenIdLength) break;
        }
    }
    return id;
}

// The adapter has to exist before the rest, since both platform strings are read from it. The
// strings and the open id are set before the adapter's Init runs.
void PomeruSDKManager::SDKInit() {
    sdk = std::make_unique<PomeruSDKForAndroid>();
    std::string& umid = PomeruSDK_ConfigData::getOnlineDataId;
    if (PomeruSDK_ConfigData::umidIsBaseNormal) {
        // umid is a reference, so the shared config value itself is changed. Each search resumes
        // where the last cut was made, which also catches repeats: "qgame_qgame_7" becomes
        // "qgame_7" and then "7".
        for (auto at = umid.find("qgame_"); at != std::string::npos; at = umid.find("qgame_", at))
            umid.erase(at, std::string_view("qgame_").size());
    }
    ::platform::KeyValueStore* kv = sdkStore();
    // Stays 0 when there is no store or no version has been saved; getLoginUrl sends this number
    // to the service.
    dataVersion = kv ? kv->getInt(kOnlineVersionKey, 0) : 0;
    platformString = sdk->getPlatformString();
    platform = sdk->platform();
    setOpenId_uuid();
    sdk->Init();
}

// Keeps the id the same from run to run: a stored one is reused, and a new one is made and saved
// only if the store has none or an empty one. The member and the config value must stay equal, so
// both branches set both.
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

// In test mode the reward is granted at once, the adapter is not reached and the fail callback is
// dropped.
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
    // The callback captures nothing and asks for the manager again, because the answer may come
    // after this one is gone and a captured pointer would then dangle. The parameters are applied
    // to the adapter of whichever manager is live at that moment.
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

// The version sent is the adapter's getVersion(), not its gameVersion field. None of the adapters
// overrides it, so a dataVersion of 3 gives "/login/login?dataVersion=3&gameVersion=1" behind the
// base address.
std::string PomeruSDKManager::getLoginUrl() {
    return PomeruSDK_WebRequest::getUrl() + "/login/login?dataVersion=" + std::to_string(dataVersion) +
           "&gameVersion=" + std::to_string(sdk->getVersion());
}

::platform::SceneObject* PomeruSDKManager::ShowIsbn(::platform::SceneObject* parent) {
    // A banner that still exists is returned as it is: its text is not read again and the parent
    // argument is not used.
    if (::platform::SceneObject* banner = isbnObj.get(); banner && !banner->isDestroying()) {
        log::info("isbn已存在");
        return banner;
    }
    std::string text;
    try {
        text = sdk->GetIsbnTest();
        log::info("  GetIsbnTest isbn:{}", text);
        // A '~' in the text stands for a line break, so "A~B" is shown on two lines.
        for (char& c : text)
            if (c == '~') c = '\n';
    } catch (const std::exception& e) {
        log::warn("GetIsbnTest failed: {}", e.what());
        // A failed read is treated like an empty text, so the caller gets nullptr and no
        // half-filled banner appears.
        text.clear();
    }
    if (text.empty()) {
        log::info("isbn为空");
        return nullptr;
    }
    ::platform::World* world = sdkWorld();
    ::platform::SceneObject* banner = world ? compliance::placeTemplate(*world, "prefab/other/isbn", parent) : nullptr;
    if (!banner) return nullptr;
    banner->setName("isbn");
    if (::platform::SceneObject* label = banner->find("mask/Text")) {
        if (auto* t = label->getComponent<::platform::Text>()) t->setText(text);
    }
    if (auto* rect = banner->getComponent<::platform::RectLayout>()) {
        // Anchors at two opposite corners, with no extra size and no offset, make the banner fill
        // its parent.
        rect->setAnchors({0, 0}, {1, 1});
        rect->setSizeDelta({0, 0});
        rect->setAnchoredPosition({0, 0});
    }
    isbnObj = banner;
    // Done only once the ISBN banner is in place; the early returns above leave the advert banner
    // alone.
    sdk->hideBanner();
    return banner;
}

void PomeruSDKManager::HideIsbn() {
    // The object is switched off, not destroyed, so isbnObj goes on referring to it.
    if (::platform::SceneObject* banner = isbnObj.get(); banner && !banner->isDestroying()) banner->setActive(false);
}

void PomeruSDKManager::showAge(::platform::SceneObject* obj, ::platform::SceneObject* parent) {
    // The badge is found by its name, so a second call on the same object adds nothing. The name
    // here must match the one given to makeBadge below.
    if (!obj || obj->isDestroying() || obj->find("pomeru_shiling")) return;
    const std::int32_t level = PomeruSDK_ageAppropriate::effectiveLevel(PomeruSDK_ConfigData::pomeru_AgeAppropriate);
    if (PomeruSDK_ageAppropriate::switchedOff(level)) {
        log::info("服务器关闭适龄显示");
        return;
    }
    const int age = PomeruSDK_ageAppropriate::ageFor(level);
    ::platform::Ref<::platform::SceneObject> notice(parent);
    // A press may come long after this call, so the callback holds a Ref to the parent and asks it
    // for the object only then, and likewise looks up the world at that moment.
    makeBadge(*obj, "pomeru_shiling", 1.5f, PomeruSDK_ageAppropriate::badgePicture(age), [notice] {
        log::info("显示适龄弹窗");
        ::platform::World* world = sdkWorld();
        if (world) compliance::placeTemplate(*world, PomeruSDK_ageAppropriate::kTemplate, notice.get());
    });
}

void PomeruSDKManager::showYinsiIcon(::platform::SceneObject* obj) {
    if (privacyOff()) {
        log::info("服务器关闭隐私协议");
        return;
    }
    // An age setting of 0 suppresses this badge as well, even when the privacy switch itself
    // allows it.
    if (!obj || obj->isDestroying() || obj->find("pomeru_yinsiIcon") ||
        PomeruSDK_ConfigData::pomeru_AgeAppropriate == 0)
        return;
    makeBadge(*obj, "pomeru_yinsiIcon", 1.0f, "image/ysxy", [] {
        log::info("显示适龄弹窗");
        // Type 2 opens the dialog straight on a detail page, without the confirm part; no parent
        // is given.
        if (PomeruSDKManager* facade = Instance()) facade->showYSConfirm(2, nullptr);
    });
}

// Type 1 asks for consent and is skipped once the store holds a non-zero accepted value; without a
// store it is shown each time. Types 2 and 3 are for reading only: they hide the confirm part,
// open detail page "2" or "1", and work after acceptance too. The privacy switch comes before all
// of these.
void PomeruSDKManager::showYSConfirm(std::int32_t type, ::platform::SceneObject* parent) {
    if (privacyOff()) {
        log::info("服务器关闭隐私协议");
        return;
    }
    ::platform::KeyValueStore* kv = sdkStore();
    if (type == 1 && kv && kv->getInt(PomeruSDK_Yinsi::kAcceptedKey, 0) != 0) return;
    ::platform::World* world = sdkWorld();
    ::platform::SceneObject* dialog =
        world ? compliance::placeTemplate(*world, PomeruSDK_Yinsi::kTemplate, parent) : nullptr;
    auto* yinsi = dialog ? dialog->getComponent<PomeruSDK_Yinsi>() : nullptr;
    if (!yinsi) return;
    if (type == 2) {
        yinsi->hideConfirm();
        yinsi->showDetial("2");
    } else if (type == 3) {
        yinsi->hideConfirm();
        yinsi->showDetial("1");
    }
}

// The local checks come first, so no request is sent when the adapter does not want verification,
// the stored notice value is 1 or no world is bound. Only the service's answer then decides
// whether the dialog appears; a failed request or an unreadable answer shows none.
void PomeruSDKManager::showVerified() {
    if (!sdk->isVerified) return;
    ::platform::KeyValueStore* kv = sdkStore();
    if (kv && kv->getInt(kAgeNoticeOkKey, 0) == 1) return;
    ::platform::World* world = sdkWorld();
    if (!world) return;
    const std::string url = compliance_net::serviceBaseUrl() + std::string(PomeruSDK_verified::kQueryPath) +
                            compliance_net::escapeQuery(openid_uuid);
    // The address ends in the open id, so the warning gives the reason for the refusal and not the
    // address.
    if (auto why = compliance::refusedServiceUrl(url)) {
        log::warn("authenticationQuery not sent: {}", *why);
        return;
    }
    compliance_net::get(*world, url, [](bool isErr, const std::string& text) {
        if (isErr) {
            log::warn("authenticationQuery failed: {}", text);
            return;
        }
        const std::optional<long long> status = compliance::authenticationStatus(text);
        if (!status) {
            log::warn("authenticationQuery: no integer data.authenticationStatus ({} bytes)", text.size());
            return;
        }
        log::info("authenticationQuery: status {}", *status);
        // Statuses 0 and 1 end here without a dialog; any other number, such as 2 or -1, goes on
        // to show it.
        if (*status == 0 || *status == 1) return;
        ::platform::SceneObject* canvas = compliance::sdkCanvasObject();
        // The canvas is looked up when the answer arrives, not when the request is sent. The
        // search by name keeps two overlapping requests from placing two dialogs.
        if (!canvas || canvas->find("verifiedDia")) return;
        ::platform::World* w = sdkWorld();
        if (w) compliance::placeTemplate(*w, PomeruSDK_verified::kTemplate, canvas);
    });
}

// The field's default of 2 leaves privacy on, as does 0; only 1 and -1 switch it off.
bool PomeruSDKManager::privacyOff() const {
    return sdk->isProtocol == 1 || sdk->isProtocol == -1;
}

// Makes the badge a child of obj, in obj's own world and on its layer, centred on it. The name
// matters beyond display, since showAge and showYinsiIcon search for it to avoid a second badge.
void PomeruSDKManager::makeBadge(::platform::SceneObject& obj, std::string_view name, float scale,
                                 const std::string& picture, std::function<void()> pressed) {
    ::platform::World& world = obj.world();
    ::platform::SceneObject& badge = world.createObject(std::string(name), &obj);
    badge.setLayer(obj.layer());
    badge.transform().setLocalScale({scale, scale, scale});
    badge.transform().setLocalPosition({0, 0, 0});
    auto& rect = badge.addComponent<::platform::RectLayout>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setAnchoredPosition({0, 0});
    auto& image = badge.addComponent<::platform::Image>();
    image.setSprite(PomeruSDK_ResMgr::FolderPath(picture, true));
    // When the image cannot take its picture's own size, a fixed 64 by 64 still gives the button
    // an area to press.
    if (!image.setNativeSize()) rect.setSizeDelta({64, 64});
    auto& button = badge.addComponent<::platform::Button>();
    button.onClick.add(std::move(pressed));
}

// Reports only whether an open id exists, never the id itself. Other keys already in out are kept,
// and the adapter's fields go under "sdk" in an object of their own, because the adapter's
// describe overwrites the value it is given.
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
