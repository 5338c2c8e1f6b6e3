#include "sdk/services/PomeruSDK_StandIns.hpp"

#include "platform/core/log.hpp"

namespace pomeru::standin {

void AddBuriedPointInfoModule() {
    platform::log::info("------sdk: tracking debug overlay (not built yet)");
}

void setLevelTrack(std::int32_t level, std::string_view mode, std::int32_t action) {
    platform::log::info("------sdk base:level track {} {} {} (not built yet)", level, mode, action);
}

void setGameEventTrack(std::string_view eventName, std::int32_t action, std::int64_t time) {
    platform::log::info("------sdk base:event track {} {} {} (not built yet)", eventName, action, time);
}

void adTrackPust(std::string_view action, std::string_view type, std::string_view advertId) {
    platform::log::info("------sdk base:ad track {} {} {} (not built yet)", action, type, advertId);
}

void initOnlineData() {
    platform::log::info("------sdk: online parameters (not built yet)");
}

std::string getLoginUrl() {
    platform::log::info("------sdk: login url (not built yet)");
    return {};
}

} // namespace pomeru::standin
