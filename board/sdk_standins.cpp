/*
 * Writes one log line per SDK call and changes nothing on screen. A null object is logged as
 * "none" instead of being asked for its path.
 */
#include "board/sdk_standins.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void showAge(platform::SceneObject* age, platform::SceneObject* parent) {
    platform::log::info("------sdk base:显示适龄提示 ({} under {})", age ? age->path() : "none",
                        parent ? parent->path() : "none");
}

void showBanner() {
    platform::log::info("------sdk base:显示banner");
}

} // namespace zintar
