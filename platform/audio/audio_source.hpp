// A component that plays one clip at a time through the world's audio system.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class AudioSystem;
class ComponentRegistry;

// Scene settings: "clip" (resource path), "volume", "loop", "mute", "playOnAwake".
// Hiding or destroying the source stops its sound at once.
class AudioSource final : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    ~AudioSource() override;

    // The clip to play, loaded through the audio system when first needed; nullptr when none or missing.
    std::shared_ptr<const AudioClip> clip();
    const std::string& clipPath() const { return clipPath_; }
    void setClipPath(std::string resourcePath);
    // A clip from code; stops what was playing.
    void setClip(std::shared_ptr<const AudioClip> clip);

    float volume() const { return volume_; }
    // Clamped to [0, 1]; applies to the playing sound too.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    // A muted source goes on playing (and its time runs) without being heard.
    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from the beginning (or from a time set while stopped); a warning when there is no clip.
    void play();
    void pause();
    void unpause();
    void stop();
    // Sounding: false when stopped, paused or ended; stays true under the system's global pause.
    bool isPlaying();
    bool isPaused();
    // Seconds into the clip.
    double time();
    // While playing or paused, moves the sound there; otherwise the next play starts there.
    void setTime(double seconds);

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onShow() override;
    void onHide() override;
    void onDestroy() override;

private:
    friend class AudioSystem;

    // The world's system, joined on first use; warns once when the world has none.
    AudioSystem* attach();
    void detach();
    // Drops the voice handle once its sound has ended.
    bool voiceActive();
    void stopVoice();
    float gain() const;
    VoiceId startVoice(double offset, bool paused);

    std::string clipPath_;
    std::string loadedPath_;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    bool paused_ = false;
    double startOffset_ = 0;
    bool warnedNoSystem_ = false;
};

// Registers the audio components for scene files.
void registerAudioComponents(ComponentRegistry& registry);

} // namespace platform
