// The SDL2_mixer back end: one mixer channel per playing voice, channels added as more sounds overlap.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/core/log.hpp"

namespace platform {
namespace {

constexpr int kInitialChannels = 16;
// freeChannel doubles the channel count up to this limit: 16, 32, 64, 128, 256. Beyond it, new
// sounds are dropped with a warning.
constexpr int kMaxChannels = 256;
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;

// Only one back end may own the mixer's global channels at a time.
bool gMixerOwned = false;

// For a tail this frees only the small chunk header: Mix_QuickLoad_RAW does not take ownership of
// the sample memory it points into.
struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// Two tables must agree: voices_ maps an id to its voice and channel, and channelOwners_ maps a
// channel back to the id, with 0 for a free channel. start() fills both, and stop() and advance()
// clear both through release() followed by an erase. A voice that has finished on the device stays
// in the tables until the next advance().
class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend(int frequency, Uint16 format, int channels) : frequency_(frequency) {
        // Bytes of one sample across the output channels: 16-bit stereo gives 16 / 8 * 2 = 4. It
        // turns a time into a byte offset in the decoded samples.
        frameBytes_ = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        channelOwners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    }

    ~SdlMixerBackend() override {
        // Playback stops before the voices drop their tails and clips, so the mixer is not reading
        // samples as they are freed. The ownership flag is cleared last, once a new back end can
        // open the mixer.
        Mix_HaltChannel(-1);
        voices_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gMixerOwned = false;
    }

    std::string_view name() const override { return "sdl_mixer"; }
    bool hasDevice() const override { return true; }

    Samples loadSamples(std::string_view bytes) override {
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return {nullptr, "too large", false};
        // The chunk is decoded into memory of its own: the bytes are not needed after this call.
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!source) return {nullptr, SDL_GetError(), false};
        // The mixer converts the samples to the open device's format, which is why offsets into
        // them use the device's frequency and frame size. With freesrc set, it also closes
        // `source`, on failure too.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(source, /*freesrc=*/1);
        if (!chunk) return {nullptr, Mix_GetError(), false};
        return {std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); }), {}, true};
    }

    VoiceId start(const VoiceStart& request) override {
        if (!request.clip || !request.clip->samples()) return 0;
        auto* chunk = static_cast<Mix_Chunk*>(request.clip->samples());
        const double length = request.clip->length();
        if (length <= 0 || chunk->alen == 0) return 0;
        double offset = std::max(0.0, request.offset);
        // Same wrapping as in the null back end: a looping start at 7 seconds in a 3 second clip
        // begins at 1, and a one-shot past its end does not start.
        if (offset >= length) {
            if (!request.loop) return 0;
            offset = std::fmod(offset, length);
        }
        int channel = freeChannel();
        if (channel < 0) {
            log::warn("sound '{}' not played: all {} mixer channels are busy", request.clip->path(), kMaxChannels);
            return 0;
        }

        Voice v;
        v.clip = request.clip;
        v.channel = channel;
        v.position = offset;
        v.loop = request.loop;
        v.paused = request.paused;
        v.gain = request.gain;
        // A start past the beginning plays the rest of the samples once; a looping voice then goes on
        // with the whole clip (see advance).
        auto byteOffset = static_cast<Uint32>(std::floor(offset * frequency_)) * static_cast<Uint32>(frameBytes_);
        // The offset is rounded down to a whole frame so that channels and sample bytes stay
        // aligned. At 44100 Hz with 4-byte frames, 0.5 seconds is frame 22050, byte 88200.
        if (byteOffset > 0 && byteOffset < chunk->alen) {
            v.tail.reset(Mix_QuickLoad_RAW(chunk->abuf + byteOffset, chunk->alen - byteOffset));
        }
        Mix_Chunk* toPlay = v.tail ? v.tail.get() : chunk;
        // The volume belongs to the channel and may be left over from an earlier voice, so it is
        // set before the first sample plays.
        applyGain(v);
        // A loop count of -1 repeats without end and 0 plays once. On failure nothing has been
        // entered in the tables yet, so the channel stays free and `v` releases its tail.
        if (Mix_PlayChannel(channel, toPlay, v.loop && !v.tail ? -1 : 0) < 0) {
            log::warn("sound '{}' not played: {}", request.clip->path(), Mix_GetError());
            return 0;
        }
        // Mix_PlayChannel starts a channel unpaused, so a pause can only be applied after it.
        if (v.paused || allPaused_) Mix_Pause(channel);
        VoiceId id = nextId_++;
        channelOwners_[static_cast<std::size_t>(channel)] = id;
        // The stored voice shares ownership of the clip, so the samples outlive the caller's own
        // reference for as long as the channel may read them.
        voices_.emplace(id, std::move(v));
        return id;
    }

    void stop(VoiceId id) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        // The channel must be halted before the erase, which drops the voice's hold on the clip.
        release(it->second);
        voices_.erase(it);
    }

    void setPaused(VoiceId id, bool paused) override {
        if (Voice* v = find(id)) {
            v->paused = paused;
            applyPause(*v);
        }
    }

    void setGain(VoiceId id, float gain) override {
        if (Voice* v = find(id)) {
            v->gain = gain;
            applyGain(*v);
        }
    }

    void setLoop(VoiceId id, bool loop) override {
        Voice* v = find(id);
        if (!v || v->loop == loop) return;
        v->loop = loop;
        if (v->tail) return; // the tail ends by itself; advance decides whether the whole clip follows
        // A chunk's loop count is fixed once it plays: restart from where it is, with the new count.
        Mix_Chunk* chunk = static_cast<Mix_Chunk*>(v->clip->samples());
        // This is the position estimated by advance(), not one read from the device, so the
        // restart can be slightly off from what was last heard.
        double at = v->position;
        Mix_HaltChannel(v->channel);
        auto byteOffset = static_cast<Uint32>(std::floor(at * frequency_)) * static_cast<Uint32>(frameBytes_);
        if (byteOffset > 0 && byteOffset < chunk->alen)
            v->tail.reset(Mix_QuickLoad_RAW(chunk->abuf + byteOffset, chunk->alen - byteOffset));
        // With a tail the rest of the clip plays once; if looping was just switched on, advance()
        // follows it with the endless whole clip. The channel keeps its volume across the restart,
        // but not its pause, which is why applyPause comes next.
        Mix_PlayChannel(v->channel, v->tail ? v->tail.get() : chunk, v->loop && !v->tail ? -1 : 0);
        applyPause(*v);
    }

    bool isActive(VoiceId id) const override { return voices_.count(id) != 0; }
    double position(VoiceId id) const override {
        auto it = voices_.find(id);
        return it == voices_.end() ? 0.0 : it->second.position;
    }
    std::size_t activeCount() const override { return voices_.size(); }

    void setMasterGain(float gain) override {
        master_ = gain;
        for (auto& [id, v] : voices_) applyGain(v);
    }

    void setAllPaused(bool paused) override {
        allPaused_ = paused;
        // The voices' own `paused` flags are left alone, so lifting the global pause does not
        // resume a sound that was paused by itself.
        for (auto& [id, v] : voices_) applyPause(v);
    }

    // Sound runs on the device's clock, so positions follow real time; ended channels are reaped here.
    void advance(float, float unscaledDelta) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            const double length = v.clip->length();
            // Mix_Playing also reports a paused channel as playing, so paused voices are not
            // mistaken for ended ones.
            if (!Mix_Playing(v.channel)) {
                // The tail of a looping voice has run out: a 3 second clip started at 2 plays its
                // last second, then repeats whole from 0. The flag is read only now, so a setLoop
                // call made during the tail still counts.
                if (v.tail && v.loop) {
                    v.tail.reset();
                    v.position = 0;
                    Mix_PlayChannel(v.channel, static_cast<Mix_Chunk*>(v.clip->samples()), -1);
                    applyPause(v);
                } else {
                    release(v);
                    it = voices_.erase(it);
                    continue;
                }
            } else if (!v.paused && !allPaused_ && unscaledDelta > 0) {
                v.position += unscaledDelta;
                // The estimate can run ahead of the device, so a one-shot is held at its length
                // until the mixer reports the end. A 3 second loop at 2.9 that moves 0.2 wraps to
                // 0.1.
                if (v.position >= length) v.position = v.loop ? std::fmod(v.position, length) : length;
            }
            ++it;
        }
    }

private:
    // `tail` is declared after `clip` and so destroyed before it, which keeps the samples alive
    // for as long as a chunk points at them.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        ChunkPtr tail; // points into the clip's samples, which `clip` keeps alive
        int channel = -1;
        double position = 0;
        bool loop = false;
        bool paused = false;
        float gain = 1;
    };

    Voice* find(VoiceId id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    int freeChannel() {
        for (std::size_t i = 0; i < channelOwners_.size(); ++i) {
            // Both tests are needed: a channel whose sound has ended still belongs to its voice
            // until advance() or stop() releases it.
            if (channelOwners_[i] == 0 && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
        }
        if (channelOwners_.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
        auto first = channelOwners_.size();
        int wanted = std::min(kMaxChannels, static_cast<int>(first) * 2);
        // assign() wipes the owners, so they are rebuilt from voices_ right after. With 16 busy
        // channels the mixer is asked for 32 and the first new one, index 16, is returned; if it
        // grants no more than before, the result is -1.
        channelOwners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(wanted)), 0);
        for (auto& [id, v] : voices_) channelOwners_[static_cast<std::size_t>(v.channel)] = id;
        return first < channelOwners_.size() ? static_cast<int>(first) : -1;
    }

    void release(Voice& v) {
        // Halting comes first because the channel may still be playing the tail that is freed
        // below.
        Mix_HaltChannel(v.channel);
        channelOwners_[static_cast<std::size_t>(v.channel)] = 0;
        v.tail.reset();
    }

    void applyGain(const Voice& v) {
        // Voice and master gain multiply before scaling to the mixer's range of 0 to 128: 0.5 *
        // 0.5 gives 0.25, a volume of 32.
        float g = std::clamp(v.gain * master_, 0.0f, 1.0f);
        Mix_Volume(v.channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    }

    void applyPause(const Voice& v) {
        if (v.paused || allPaused_) {
            Mix_Pause(v.channel);
        } else {
            Mix_Resume(v.channel);
        }
    }

    int frequency_;
    int frameBytes_ = 4;
    std::vector<VoiceId> channelOwners_;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1;
    bool allPaused_ = false;
};

} // namespace

// Opens the device in steps, and a failing step undoes the ones before it and returns nullptr. The
// caller then chooses a replacement.
std::unique_ptr<AudioBackend> openSdlMixerBackend() {
    if (gMixerOwned) {
        log::warn("audio: the mixer is already in use by another audio system");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no sound device ({})", SDL_GetError());
        return nullptr;
    }
    // Not fatal: WAV files need no extra decoder, so only OGG clips will fail to load.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        log::warn("audio: the mixer has no OGG decoder ({})", Mix_GetError());
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        log::warn("audio: the sound device does not open ({})", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may run at another rate or channel count than asked for, and byte offsets must be
    // worked out from the real values.
    Mix_QuerySpec(&frequency, &format, &channels);
    gMixerOwned = true;
    log::info("audio: {} Hz, {} channels on '{}'", frequency, channels, SDL_GetCurrentAudioDriver());
    return std::make_unique<SdlMixerBackend>(frequency, format, channels);
}

} // namespace platform
