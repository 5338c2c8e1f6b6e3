// Deployment settings of the SDK: the app key, company, store and ad-unit ids, orientation and age rating. A
// deployment fills them in (its settings file); nothing of the kind ships.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pomeru {

struct PomeruSDK_ConfigData {
    // Screen-fit preference held for platform builds.
    static inline bool fitHeight = true;
    // The application's key with the maker's service, sent as header "umid"; start-up strips "qgame_".
    static inline std::string getOnlineDataId;
    // When true, start-up removes "qgame_" from getOnlineDataId.
    static inline bool umidIsBaseNormal = true;
    // Selects the folder of the privacy and agreement documents.
    static inline std::string companyName;
    // Copy of the openid uuid, for code that has no facade at hand.
    static inline std::string openid_uuid;
    // Age rating: 0 or 3 = 16+, 2 = 12+, other values = 8+; -1 and 100 switch the notice off.
    static inline std::int32_t pomeru_AgeAppropriate = -1;
    // Portrait layout of the SDK's screen layer and toasts.
    static inline bool isVertical = true;
    static inline std::string HomeSceneName;
    static inline std::function<void()> goHomeFun;
    // The game version the iOS adapter reports.
    static inline std::int32_t pomeru_iosGameVersion = 1;
    static inline std::string appStoreID;
    static inline std::string wxAppID;
    static inline std::int32_t pomeru_wxGameVersion = 1;
    static inline std::string wxBannerId;
    static inline std::string wxVideoId;
    static inline std::string wxSpotId;
    // Scheme and host of the maker's service and of its document store (https, or http to this machine); empty when
    // shipped, and then no request reaches a service.
    static inline std::string serviceBaseUrl;
    static inline std::string documentBaseUrl;

    // Back to the values a run starts with.
    static void Reset() {
        fitHeight = true;
        getOnlineDataId.clear();
        umidIsBaseNormal = true;
        companyName.clear();
        openid_uuid.clear();
        pomeru_AgeAppropriate = -1;
        isVertical = true;
        HomeSceneName.clear();
        goHomeFun = nullptr;
        pomeru_iosGameVersion = 1;
        appStoreID.clear();
        wxAppID.clear();
        pomeru_wxGameVersion = 1;
        wxBannerId.clear();
        wxVideoId.clear();
        wxSpotId.clear();
        serviceBaseUrl.clear();
        documentBaseUrl.clear();
    }
};

} // namespace pomeru
