#include "board/Zintar_MusicManager.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_MusicManager::Shake() {
    if (!isShake) return;
    if (auto* device = world().service<Device>()) device->hapticLight();
}

void Zintar_MusicManager::PlaySound(std::string_view name) {
    AudioSource* source = nullptr;
    if (auto it = sources_.find(name); it != sources_.end()) source = it->second.get();
    if (!source) {
        source = &object().addComponent<AudioSource>();
        source->setClipPath(std::string(kSoundFolder) + std::string(name));
        sources_[std::string(name)] = source;
    }
    if (source->clip()) source->play();
}

} // namespace zintar
