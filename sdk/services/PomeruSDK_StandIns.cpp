#include "sdk/services/PomeruSDK_StandIns.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace pomeru::standin {

namespace {
std::string pathOf(const platform::SceneObject* object) {
    return object ? object->path() : "none";
}
} // namespace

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

platform::SceneObject* ShowIsbn(platform::SceneObject* parent) {
    platform::log::info("------sdk: ISBN banner under {} (not built yet)", pathOf(parent));
    return nullptr;
}

void HideIsbn() {
    platform::log::info("------sdk: ISBN banner hidden (not built yet)");
}

void showAge(platform::SceneObject* obj, platform::SceneObject* parent) {
    platform::log::info("------sdk base:显示适龄提示 ({} under {})", pathOf(obj), pathOf(parent));
}

void showYinsiIcon(platform::SceneObject* obj) {
    platform::log::info("------sdk: privacy badge on {} (not built yet)", pathOf(obj));
}

void showYSConfirm(std::int32_t type, platform::SceneObject* parent) {
    platform::log::info("------sdk: privacy dialog {} under {} (not built yet)", type, pathOf(parent));
}

void showVerified() {
    platform::log::info("------sdk: real-name verification (not built yet)");
}

} // namespace pomeru::standin
