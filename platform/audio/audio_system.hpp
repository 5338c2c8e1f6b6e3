// The world's sound: the back end, the loader of sound clips, the master volume and the global pause.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/world.hpp"

namespace platform {

class AudioSource;

enum class AudioOutput {
    Device, // SDL2_mixer, or silent after a warning when no device opens
    Silent, // the null back end (headless)
};

// Add one per world: `app.addSystem(std::make_unique<AudioSystem>(app.world(), &app.resources()))`.
class AudioSystem final : public EngineSystem {
public:
    int order() const override { return system_order::kAudio; }
    const char* systemName() const override { return "AudioSystem"; }

    // Without resources, clips can only be set from code.
    AudioSystem(World& world, Resources* resources, AudioOutput output = AudioOutput::Device);
    AudioSystem(World& world, Resources* resources, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the world that sources play through.
    static AudioSystem* of(const World& world);

    // Moves voices on: with game time on the null back end, so a time scale of 0 holds them.
    void onAnimate(float dt) override;

    // The clip at a resource path ("Zintar/Sounds/Pop", a .wav or .ogg), an asset of the resources' cache (the
    // system registers the loader of AudioClip assets there); nullptr after a warning when missing or
    // undecodable (the failure is remembered, and warned about at each request).
    std::shared_ptr<const AudioClip> clip(std::string_view resourcePath);
    // Loads a file outside the asset folders (generated sounds); nullptr after a warning.
    std::shared_ptr<const AudioClip> loadFile(const std::filesystem::path& file, std::string name);
    // Decodes a WAV or OGG file's bytes; nullptr after a warning naming `name`.
    std::shared_ptr<const AudioClip> decode(std::string_view bytes, std::string name);

    float masterVolume() const { return masterVolume_; }
    // Clamped to [0, 1].
    void setMasterVolume(float volume);
    // Holds every sound where it is (adverts); sources keep reading as playing.
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    bool hasDevice() const { return backend_->hasDevice(); }
    World& world() const { return world_; }
    std::size_t sourceCount() const { return sources_.size(); }

private:
    friend class AudioSource;
    void join(AudioSource& source) { sources_.insert(&source); }
    void leave(AudioSource& source) { sources_.erase(&source); }

    World& world_;
    Resources* resources_;
    std::unique_ptr<AudioBackend> backend_;
    // After the back end: taking the loader back drops the cached clips while the device is still open.
    AssetLoaderRegistration clipLoader_;
    std::set<AudioSource*> sources_;
    float masterVolume_ = 1;
    bool paused_ = false;
};

} // namespace platform
