// What plays sounds: a mixer on the sound device, or a silent one that only keeps time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace platform {

// One playing sound; 0 is none.
using VoiceId = std::uint64_t;

struct VoiceStart {
    std::shared_ptr<const AudioClip> clip;
    double offset = 0; // seconds into the clip
    bool loop = false;
    float gain = 1; // the source's own volume, before the master volume
    bool paused = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;
    // Whether sound reaches a device.
    virtual bool hasDevice() const = 0;

    // Decodes a WAV or OGG file's bytes for playing: what goes in AudioClip::samples (may be null), or the reason
    // it cannot.
    struct Samples {
        std::shared_ptr<void> data;
        std::string error;
        bool ok = true;
    };
    virtual Samples loadSamples(std::string_view bytes) = 0;

    // 0 when nothing plays (no channel, or an offset past the end of a clip that does not loop).
    virtual VoiceId start(const VoiceStart& request) = 0;
    // Harmless for a voice that has ended.
    virtual void stop(VoiceId voice) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    // Still sounding or paused (false once a clip that does not loop has reached its end).
    virtual bool isActive(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for an ended voice.
    virtual double position(VoiceId voice) const = 0;
    virtual std::size_t activeCount() const = 0;

    virtual void setMasterGain(float gain) = 0;
    // Holds every voice where it is, on top of each voice's own pause.
    virtual void setAllPaused(bool paused) = 0;
    // Once a frame: `gameDelta` is scaled game time, `unscaledDelta` real time.
    virtual void advance(float gameDelta, float unscaledDelta) = 0;
};

// Plays nothing and moves voices on with game time: headless runs and tests.
std::unique_ptr<AudioBackend> makeNullAudioBackend();
// The SDL2_mixer back end on the default device; nullptr (after a warning) when no device opens.
std::unique_ptr<AudioBackend> openSdlMixerBackend();

} // namespace platform
