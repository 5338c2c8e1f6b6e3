/*
 * Passes vibration requests to the world's device and sound requests to the SDK's audio manager;
 * without the one needed, a request does nothing. The isShake switch holds back vibration only,
 * not sounds.
 */
#include "board/Zintar_MusicManager.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

namespace zintar {

void Zintar_MusicManager::Shake() {
    if (!isShake) return;
    if (auto* device = world().service<Device>()) device->hapticLight();
}

void Zintar_MusicManager::PlaySound(std::string_view name) {
    if (pomeru::PomeruSDK_AudioMgr* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudio(name);
}

void Zintar_MusicManager::StopSound(std::string_view name) {
    if (pomeru::PomeruSDK_AudioMgr* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->StopAudio(name);
}

} // namespace zintar
