#include "platform/audio/audio_system.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

std::unique_ptr<AudioBackend> openBackend(AudioOutput output) {
    if (output == AudioOutput::Device) {
        if (auto device = openSdlMixerBackend()) return device;
        log::warn("audio: playing silently");
    }
    return makeNullAudioBackend();
}

} // namespace

AudioSystem::AudioSystem(World& world, Resources* resources, AudioOutput output)
    : AudioSystem(world, resources, openBackend(output)) {}

AudioSystem::AudioSystem(World& world, Resources* resources, std::unique_ptr<AudioBackend> backend)
    : world_(world), resources_(resources), backend_(backend ? std::move(backend) : makeNullAudioBackend()) {
    world_.setService<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
    for (AudioSource* source : sources_) source->detach();
    sources_.clear();
    world_.clearService<AudioSystem>(this);
}

AudioSystem* AudioSystem::of(const World& world) {
    return world.service<AudioSystem>();
}

void AudioSystem::onAnimate(float dt) {
    backend_->advance(std::max(dt, 0.0f), std::max(world_.clock().unscaledDeltaTime(), 0.0f));
}

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view resourcePath) {
    if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> loaded;
    if (!resources_) {
        log::warn("sound '{}' cannot be loaded: the audio system has no resources", resourcePath);
    } else if (auto file = resources_->locate(resourcePath, {".wav", ".ogg"})) {
        loaded = loadFile(*file, std::string(resourcePath));
    } else {
        log::warn("sound '{}' not found (.wav or .ogg)", resourcePath);
    }
    clips_.emplace(std::string(resourcePath), loaded);
    return loaded;
}

std::shared_ptr<const AudioClip> AudioSystem::loadFile(const std::filesystem::path& file, std::string name) {
    AudioClip::InfoResult info = AudioClip::readInfo(file);
    if (!info.info) {
        log::warn("sound '{}' cannot be read: {}", name, info.error);
        return nullptr;
    }
    AudioBackend::Samples samples = backend_->loadSamples(file);
    if (!samples.ok) {
        log::warn("sound '{}' cannot be decoded: {}", name, samples.error);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), *info.info, std::move(samples.data));
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMasterGain(masterVolume_);
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    backend_->setAllPaused(paused);
}

} // namespace platform
