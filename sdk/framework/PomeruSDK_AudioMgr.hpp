// The audio manager: named sound effects and music from the game's sound table, under the stored sound, music and
// vibration switches and the master volume.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "sdk/framework/PomeruSDK_Listener.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk/framework/PomeruSDK_musInfo.hpp"

namespace pomeru {

// A source the manager started, with the kind and volume of the entry it was started from: a table replaced by a
// later Init never leaves a source whose kind is unknown.
struct PomeruSDK_PlayingAudio {
    platform::Ref<platform::AudioSource> source;
    bool isMus = false;
    float vol = 1;
};

// An auto-created singleton on the persistent object "PomeruSDK_AudioMgr". Every sound plays on a source of its own
// on the persistent object "Sound"; finished sources are reclaimed once a frame. A source is known by its clip's name
// (the last part of its resource path), which for every clip the manager loads is the table name.
class PomeruSDK_AudioMgr : public PomeruSDK_SingletonAutoMono<PomeruSDK_AudioMgr> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_AudioMgr";
    static constexpr std::string_view kSoundObjectName = "Sound";
    // The device's default vibration, for `vibrate` without a callback.
    static constexpr int kDefaultVibrationMs = 400;

    using StartCallback = std::function<void(platform::AudioSource&)>;

    // The native bridge's vibration call, once a bridge plugs itself in (forgotten with the SDK's statics); until then
    // vibrateByPlatform logs the request and uses the device's vibration.
    static inline std::function<void(int)> nativeVibrate;

    PomeruSDK_AudioTable audioInfo;
    std::vector<std::string> BgTakeTurnsAudioName;
    platform::Ref<platform::SceneObject> audioObj;
    std::vector<PomeruSDK_PlayingAudio> audioList;
    std::vector<platform::Ref<platform::AudioSource>> audioPauseList;
    std::vector<std::string> intervalNoArrivedAudioName;
    float audioValue = 1;
    bool musicStateIsOn = true;
    bool soundStatueIsOn = true;
    bool vibrateStatueIsOn = true;
    bool isInit = false;
    std::int32_t BgTakeTurnsInd = 0;
    // Registered by Init; none before it and after ClearAudioData.
    std::optional<PomeruSDK_Listener<>> musicChangeFun;
    std::optional<PomeruSDK_Listener<>> soundChangeFun;
    std::optional<PomeruSDK_Listener<>> vibrateChangeFun;
    std::optional<PomeruSDK_Listener<>> volChangeFun;
    std::int32_t TurnsAudioTimerId = -1;

    // Takes the table (also on a second call, which does nothing else), registers the switch listeners and reads the
    // switches; `isBgTakeTurns` is not used.
    void Init(const PomeruSDK_AudioTable& audioInfoTemp, bool isLoadWhenInit, bool isPlayOInit, bool isBgTakeTurns);
    // Stops everything and forgets the table, the lists and the listeners; switches and volume stay.
    void ClearAudioData();
    // Preloads every clip not loaded yet.
    void loadClip();

    // Starts a sound or music by table name; `path` (when not empty) is an explicit resource path of the clip.
    void PlayAudio(std::string_view name, StartCallback callBack = {}, std::string_view path = {});
    // PlayAudio after `delayTime` seconds of game time; the switches and the interval are tested then.
    void PlayAudioDelayTime(float delayTime, std::string_view name, StartCallback callBack = {});

    void StopAudio(std::string_view name);
    void StopAllAudio(PomeruSDK_AudioType audioType);
    void PauseSound(std::string_view name);
    void ResumeSound(std::string_view name);
    void PauseAllAudio(PomeruSDK_AudioType audioType);
    void ResumeAllSound(PomeruSDK_AudioType audioType);

    void PlayBgTakeTurns(int curBgInd);
    void PauseBgTakeTurns();
    void StopBgTakeTurns();
    void ResumeBgTakeTurns(bool isPlayIfHaveNo);

    // The master volume for every source; it is not stored.
    void ChangeAudioValue(float value);
    // The clip's length in seconds: at once when loaded or loaded synchronously, later when loaded asynchronously;
    // never for a name outside the table or a clip that cannot be had.
    void GetAudioTime(std::string_view name, std::function<void(float)> resovel);

    // With vibration on: `resovel` when given (the caller vibrates its own way), else the device's vibration.
    void vibrate(std::function<void()> resovel = {});
    // With vibration on and on Android (or with a host application): the native bridge's vibration with `s`.
    void vibrateByPlatform(int s);

    void onCreate() override;
    // Reclaims the sources that are neither playing nor paused.
    void onFrame() override;

    // The name a source is known by: its clip's name, "" without a clip.
    static std::string clipName(platform::AudioSource& source);

private:
    using ClipReady = std::function<void(std::shared_ptr<const platform::AudioClip>)>;

    void OnMusicChange();
    void OnSoundChange();
    void OnVolChange();
    void OnVibrateChange();

    // The clip of an entry as step 4 of PlayAudio finds it; `ready` runs at once, or later for an asynchronous load
    // (never when that fails).
    void obtainClip(std::string_view name, const PomeruSDK_musInfo& info, std::string_view path, ClipReady ready);
    // Step 5 of PlayAudio, by the entry as it was asked for.
    void startWithClip(const std::string& name, const PomeruSDK_musInfo& entry,
                       std::shared_ptr<const platform::AudioClip> clip, const StartCallback& callBack);
    platform::SceneObject& soundObject();
    // The first started source with this clip name.
    PomeruSDK_PlayingAudio* findSource(std::string_view name);
    bool isPaused(const platform::AudioSource& source) const;
    void unpauseList(const platform::AudioSource& source);
    static bool matches(const PomeruSDK_PlayingAudio& playing, PomeruSDK_AudioType audioType);
    // Plays `source` on from `seconds`.
    static void playFrom(platform::AudioSource& source, float seconds);
    float entryVolume(const PomeruSDK_PlayingAudio& playing);
    void setCurPlayTime(platform::AudioSource& source, float seconds);
    float curPlayTimeOf(platform::AudioSource& source);
    void scheduleNextTrack(float seconds);
    void cancelTrackTimer();

    bool isPlayOInit_ = false;
};

} // namespace pomeru
