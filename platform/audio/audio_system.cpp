/*
 * Connects a world's audio sources to a playback back end. The constructor publishes the system as
 * a world service and, when given resources, registers a clip loader that goes through the same
 * decode step as loadFile. Decoding reads the clip's length data first and the samples second, and
 * a failure in either gives a warning and nullptr. Each onAnimate call passes the frame's time to
 * the back end, which moves voices on and drops the ended ones.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace platform {
namespace {

// A device that fails to open is not an error for the caller: it gets the null back end, so the
// game runs on without sound.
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

// A null `backend` is replaced by the null back end, so the other methods use backend_ without
// checking it.
AudioSystem::AudioSystem(World& world, Resources* resources, std::unique_ptr<AudioBackend> backend)
    : world_(world), resources_(resources), backend_(backend ? std::move(backend) : makeNullAudioBackend()) {
    world_.setService<AudioSystem>(this);
    if (resources_) {
        // The loader captures `this`, so it must not outlive the system; the registration is kept
        // in clipLoader_ for that reason.
        clipLoader_ = resources_->registerLoader<AudioClip>("sound", [this](Resources& r, std::string_view path) {
            auto file = r.readFile(path, {".wav", ".ogg"});
            if (!file) {
                log::warn("sound '{}' not found (.wav or .ogg)", path);
                return std::shared_ptr<const AudioClip>();
            }
            return decode(file->bytes, std::string(path));
        });
    }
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
    // Both times are passed because the back ends differ: the null one runs on game time, the
    // mixer on unscaled time. Negative values become 0, so positions never move backwards.
    backend_->advance(std::max(dt, 0.0f), std::max(world_.clock().unscaledDeltaTime(), 0.0f));
}

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view resourcePath) {
    if (!resources_) {
        log::warn("sound '{}' cannot be loaded: the audio system has no resources", resourcePath);
        return nullptr;
    }
    return resources_->load<AudioClip>(resourcePath);
}

std::shared_ptr<const AudioClip> AudioSystem::loadFile(const std::filesystem::path& file, std::string name) {
    auto bytes = readTextFile(file);
    if (!bytes) {
        log::warn("sound '{}' cannot be read: cannot be opened", name);
        return nullptr;
    }
    return decode(*bytes, std::move(name));
}

std::shared_ptr<const AudioClip> AudioSystem::decode(std::string_view bytes, std::string name) {
    AudioClip::InfoResult info = AudioClip::readInfo(bytes);
    if (!info.info) {
        log::warn("sound '{}' cannot be read: {}", name, info.error);
        return nullptr;
    }
    // Samples come from the current back end, in whatever form its start() expects, so a clip
    // belongs with the back end that decoded it.
    AudioBackend::Samples samples = backend_->loadSamples(bytes);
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
