// The silent back end: voices are clocks that run with game time.
#include <cmath>
#include <map>

#include "platform/audio/audio_backend.hpp"

namespace platform {
namespace {

// A voice is active exactly as long as it has an entry in voices_. Ids count up from 1, which
// leaves 0 free to mean that nothing was started.
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    bool hasDevice() const override { return false; }
    Samples loadSamples(std::string_view) override { return {}; }

    VoiceId start(const VoiceStart& request) override {
        if (!request.clip) return 0;
        const double length = request.clip->length();
        double offset = std::max(0.0, request.offset);
        // Must come before the fmod below, which has no usable result for a length of 0.
        if (length <= 0) return 0;
        // A looping start past the end wraps into the clip: offset 5 in a 2 second clip starts at
        // 1. Without looping there is nothing left to play, so no voice is made.
        if (offset >= length) {
            if (!request.loop) return 0;
            offset = std::fmod(offset, length);
        }
        VoiceId id = nextId_++;
        voices_.emplace(id, Voice{request.clip, offset, request.loop, request.paused});
        return id;
    }
    void stop(VoiceId voice) override { voices_.erase(voice); }
    void setPaused(VoiceId voice, bool paused) override {
        if (auto* v = find(voice)) v->paused = paused;
    }
    void setGain(VoiceId, float) override {}
    void setLoop(VoiceId voice, bool loop) override {
        if (auto* v = find(voice)) v->loop = loop;
    }
    bool isActive(VoiceId voice) const override { return voices_.count(voice) != 0; }
    double position(VoiceId voice) const override {
        auto it = voices_.find(voice);
        return it == voices_.end() ? 0.0 : it->second.position;
    }
    std::size_t activeCount() const override { return voices_.size(); }
    void setMasterGain(float) override {}
    void setAllPaused(bool paused) override { allPaused_ = paused; }

    void advance(float gameDelta, float) override {
        // A time scale of 0 gives a delta of 0, so voices hold their place just as under the
        // global pause.
        if (allPaused_ || gameDelta <= 0) return;
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (!v.paused) v.position += gameDelta;
            const double length = v.clip->length();
            if (v.position >= length) {
                if (!v.loop) {
                    // erase returns the next voice, so `continue` must skip the increment below or
                    // one voice would miss its step.
                    it = voices_.erase(it);
                    continue;
                }
                // fmod handles steps longer than the clip: a 0.5 second loop at 0.4 that moves 1.2
                // reaches 1.6 and wraps to 0.1.
                v.position = std::fmod(v.position, length);
            }
            ++it;
        }
    }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position;
        bool loop;
        bool paused;
    };
    Voice* find(VoiceId id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    bool allPaused_ = false;
};

} // namespace

std::unique_ptr<AudioBackend> makeNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

} // namespace platform
