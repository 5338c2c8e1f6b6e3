/*
 * Answers each SDK call with one info log line that names the scene objects involved. No state is
 * kept and no object is changed, so the calls may come in any order.
 */
#include "sdk/services/PomeruSDK_StandIns.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace pomeru::standin {

namespace {
// Lets callers pass a null object, which is logged as "none".
std::string pathOf(const platform::SceneObject* object) {
    return object ? object->path() : "none";
}
} // namespace

// The result is null on every call, so a caller has to test it before use.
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
