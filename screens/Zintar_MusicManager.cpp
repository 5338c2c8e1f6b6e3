/*
 * Keeps the vibration switch and forwards sound requests to the audio manager, doing nothing when
 * there is none.
 */
#include "screens/Zintar_MusicManager.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"

namespace zintar {

void Zintar_MusicManager::onCreate() {
    Instance = this;
    Zintar_BoardMusic::Instance = this;
}

void Zintar_MusicManager::onStart() {
    // The stored switch replaces whatever value the scene settings gave isShake.
    isShake = pomeru::PomeruSDK_StorageMgr::GetInstance().GetBool(pomeru::PomeruSDK_GlobalValue::VibrateSwitch, true);
}

void Zintar_MusicManager::onDestroy() {
    // Each pointer is cleared only while it still names this object, so the end of an old manager
    // does not unhook a newer one.
    if (Instance == this) Instance = nullptr;
    if (Zintar_BoardMusic::Instance == this) Zintar_BoardMusic::Instance = nullptr;
}

void Zintar_MusicManager::Shake() {
    // SetIsShake changes only this flag and stores nothing itself.
    if (!isShake) return;
    if (auto* device = world().service<Device>()) device->hapticLight();
}

void Zintar_MusicManager::PlayClickAudio() {
    PlaySound("click");
}

void Zintar_MusicManager::PlaySound(std::string_view name) {
    if (pomeru::PomeruSDK_AudioMgr* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->PlayAudio(name);
}

void Zintar_MusicManager::StopSound(std::string_view name) {
    if (pomeru::PomeruSDK_AudioMgr* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) audio->StopAudio(name);
}

} // namespace zintar
