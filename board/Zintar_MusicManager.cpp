#include "board/Zintar_MusicManager.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_MusicManager::Shake() {
    if (!isShake) return;
    if (Device* device = world().service<Device>()) device->hapticLight();
}

} // namespace zintar
