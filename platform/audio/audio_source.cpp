/*
 * Plays one clip at a time through the world's AudioSystem and keeps the state that outlives a
 * voice: path, volume, loop, mute and start time. The source joins the system on first need and
 * leaves it on destruction. voice_ is 0 when nothing plays; a sound that ends by itself is noticed
 * the next time voiceActive() is called, which then clears the voice and its pause. The volume,
 * mute and loop setters change the stored value and, if a voice is active, the voice too.
 */
#include "platform/audio/audio_source.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {
namespace {

float unitRange(float value) {
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
} // NaN reads as 0

} // namespace

AudioSource::~AudioSource() {
    detach();
}

// Returns the joined system or nullptr; a failed lookup is tried again on the next call, but the
// warning is given once.
AudioSystem* AudioSource::attach() {
    if (system_) return system_;
    system_ = AudioSystem::of(world());
    if (system_) {
        system_->join(*this);
    } else if (!warnedNoSystem_) {
        log::warn("AudioSource on '{}' is silent: the world has no audio system", object().path());
        warnedNoSystem_ = true;
    }
    return system_;
}

void AudioSource::detach() {
    if (!system_) return;
    // The voice must be stopped while system_ is still set, since stopVoice() reaches the backend
    // through it.
    stopVoice();
    system_->leave(*this);
    system_ = nullptr;
}

std::shared_ptr<const AudioClip> AudioSource::clip() {
    if (clipPath_.empty() || clipPath_ == loadedPath_) return clip_;
    // The path is marked before loading, so a clip that fails isn't requested again on each call.
    loadedPath_ = clipPath_;
    clip_ = attach() ? system_->clip(clipPath_) : nullptr;
    return clip_;
}

void AudioSource::setClipPath(std::string resourcePath) {
    if (resourcePath == clipPath_) return;
    stop();
    clipPath_ = std::move(resourcePath);
    loadedPath_.clear();
    clip_.reset();
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
    clipPath_ = clip_ ? clip_->path() : std::string();
    loadedPath_ = clipPath_;
}

// Mute leaves volume_ as it is, so unmuting restores the earlier volume.
float AudioSource::gain() const {
    return mute_ ? 0.0f : unitRange(volume_);
}

void AudioSource::setVolume(float volume) {
    volume_ = unitRange(volume);
    if (voiceActive()) system_->backend().setGain(voice_, gain());
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (voiceActive()) system_->backend().setGain(voice_, gain());
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voiceActive()) system_->backend().setLoop(voice_, loop);
}

bool AudioSource::voiceActive() {
    if (voice_ == 0) return false;
    if (system_ && system_->backend().isActive(voice_)) return true;
    voice_ = 0;
    paused_ = false;
    return false;
}

void AudioSource::stopVoice() {
    if (voice_ != 0 && system_) system_->backend().stop(voice_);
    voice_ = 0;
    paused_ = false;
}

// Needs system_ set and clip_ already loaded; play() sees to both, and setTime() calls it for a
// voice that is active.
VoiceId AudioSource::startVoice(double offset, bool paused) {
    VoiceStart request;
    request.clip = clip_;
    request.offset = offset;
    request.loop = loop_;
    request.gain = gain();
    request.paused = paused;
    return system_->backend().start(request);
}

void AudioSource::play() {
    if (!attach()) return;
    stopVoice();
    if (!clip()) {
        log::warn("AudioSource on '{}' has no clip to play{}", object().path(),
                  clipPath_.empty() ? std::string() : " ('" + clipPath_ + "' did not load)");
        return;
    }
    voice_ = startVoice(startOffset_, false);
    // The offset serves one start: after setTime(2) on a stopped source, play() begins at 2
    // seconds and the next play() at 0.
    startOffset_ = 0;
}

void AudioSource::pause() {
    if (!voiceActive() || paused_) return;
    system_->backend().setPaused(voice_, true);
    paused_ = true;
}

void AudioSource::unpause() {
    if (!voiceActive() || !paused_) return;
    system_->backend().setPaused(voice_, false);
    paused_ = false;
}

void AudioSource::stop() {
    stopVoice();
    startOffset_ = 0;
}

bool AudioSource::isPlaying() {
    return voiceActive() && !paused_;
}

bool AudioSource::isPaused() {
    return voiceActive() && paused_;
}

double AudioSource::time() {
    return voiceActive() ? system_->backend().position(voice_) : startOffset_;
}

void AudioSource::setTime(double seconds) {
    seconds = seconds >= 0.0 ? seconds : 0.0;
    if (!voiceActive()) {
        startOffset_ = seconds;
        return;
    }
    bool wasPaused = paused_;
    system_->backend().stop(voice_);
    voice_ = startVoice(seconds, wasPaused);
    // The new voice is 0 when the backend starts nothing, as for a time past the end of a clip
    // that doesn't loop; the source then counts as stopped, not paused.
    paused_ = voice_ != 0 && wasPaused;
}

void AudioSource::settings(SettingsVisitor& s) {
    s("clip", clipPath_);
    s("volume", volume_, SettingRange::between(0, 1));
    s("loop", loop_);
    s("mute", mute_);
    s("playOnAwake", playOnAwake_);
}

void AudioSource::describe(nlohmann::json& node) const {
    // Asks the backend directly, since voiceActive() clears the state of an ended voice and can't
    // be called from a const method.
    bool active = voice_ != 0 && system_ && system_->backend().isActive(voice_);
    node["playing"] = active && !paused_;
    node["time"] = active ? system_->backend().position(voice_) : startOffset_;
}

void AudioSource::onShow() {
    if (playOnAwake_) play();
}

void AudioSource::onHide() {
    stop();
}

void AudioSource::onDestroy() {
    detach();
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>();
}

} // namespace platform
