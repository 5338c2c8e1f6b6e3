/*
 * Plays the sounds and music of a table keyed by name, giving each playing clip an AudioSource of
 * its own on one shared object. PlayAudio looks up the entry, obtainClip brings the clip at once
 * or later, and startWithClip checks the switches, starts the source and lists it in audioList.
 * onFrame reclaims listed sources that have finished; audioPauseList is what keeps it from taking
 * paused ones for finished. Listeners set up by Init read the switches and the volume from
 * storage. Background tracks follow each other by a PomeruSDKTimer, started with each track and
 * cancelled when the rotation is paused or stopped.
 */
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

#include <algorithm>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/resources/resources.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

namespace {

constexpr std::string_view kAudioFolder = "audio/";

// The parameters are taken by value because a coroutine keeps them in its own frame; references to
// the caller's objects could be dead by the end of the wait.
Routine afterSeconds(float seconds, std::function<void()> then) {
    co_await waitSeconds(seconds);
    then();
}

void warnNotInitialised(std::string_view name) {
    log::warn(" 声音资源:{}未初始化", name);
}

// The game's resource folder: where clips without a folder of their own are loaded from.
std::string gameAudioPath(std::string_view name) {
    return PomeruSDK_GlobalValue::GameName + "/" + std::string(kAudioFolder) + std::string(name);
}

// nativeVibrate is static, so without this reset a function plugged in during one run would still
// be there in the next.
void forgetNativeVibrate() {
    PomeruSDK_AudioMgr::nativeVibrate = nullptr;
}

} // namespace

// --- set-up ---------------------------------------------------------------------------------------------------

void PomeruSDK_AudioMgr::Init(const PomeruSDK_AudioTable& audioInfoTemp, bool isLoadWhenInit, bool isPlayOInit,
                              bool /*isBgTakeTurns*/) {
    // The table is replaced on every call, but the rest of the set-up runs once until
    // ClearAudioData. A table given later therefore does not change which tracks take turns.
    audioInfo = audioInfoTemp;
    if (isInit) return;

    for (const auto& [name, info] : audioInfo)
        if (info.isBgTakeTurns) BgTakeTurnsAudioName.push_back(name);

    // Must be set before the music event below: isInit is still false then, and OnMusicChange
    // starts music during set-up only if this flag is true.
    isPlayOInit_ = isPlayOInit;
    auto& events = PomeruSDK_EventCenter::GetInstance();
    // Kept as members because ClearAudioData needs the same listeners to remove them again.
    musicChangeFun = PomeruSDK_Listener<>::of(*this, &PomeruSDK_AudioMgr::OnMusicChange);
    soundChangeFun = PomeruSDK_Listener<>::of(*this, &PomeruSDK_AudioMgr::OnSoundChange);
    volChangeFun = PomeruSDK_Listener<>::of(*this, &PomeruSDK_AudioMgr::OnVolChange);
    vibrateChangeFun = PomeruSDK_Listener<>::of(*this, &PomeruSDK_AudioMgr::OnVibrateChange);
    events.AddEventListener(PomeruSDK_GlobalEventValue::musTogChange, *musicChangeFun);
    events.AddEventListener(PomeruSDK_GlobalEventValue::soundTogChange, *soundChangeFun);
    events.AddEventListener(PomeruSDK_GlobalEventValue::audioVolChange, *volChangeFun);
    events.AddEventListener(PomeruSDK_GlobalEventValue::vibrateTogChange, *vibrateChangeFun);

    // Sending the events makes the new listeners read the stored switches. Other listeners already
    // on these events are reached as well.
    events.EventTrigger(PomeruSDK_GlobalEventValue::soundTogChange);
    events.EventTrigger(PomeruSDK_GlobalEventValue::musTogChange);
    events.EventTrigger(PomeruSDK_GlobalEventValue::vibrateTogChange);

    // Set after the events, so OnMusicChange can tell the call made during set-up from a later
    // change of the switch.
    isInit = true;
    if (isLoadWhenInit) loadClip();
}

void PomeruSDK_AudioMgr::ClearAudioData() {
    // Comes first because the sources are found through audioList; once that is cleared, nothing
    // here could stop them.
    StopAllAudio(PomeruSDK_AudioType::All);
    audioInfo.Clear();
    BgTakeTurnsAudioName.clear();
    audioList.clear();
    audioPauseList.clear();
    intervalNoArrivedAudioName.clear();
    isInit = false;
    cancelTrackTimer();
    auto& events = PomeruSDK_EventCenter::GetInstance();
    auto remove = [&events](std::string_view name, std::optional<PomeruSDK_Listener<>>& listener) {
        // The listener is empty before Init and after an earlier clearing, in which case there is
        // nothing to remove.
        if (listener) events.RemoveEventListener(name, *listener);
        listener.reset();
    };
    remove(PomeruSDK_GlobalEventValue::musTogChange, musicChangeFun);
    remove(PomeruSDK_GlobalEventValue::soundTogChange, soundChangeFun);
    remove(PomeruSDK_GlobalEventValue::audioVolChange, volChangeFun);
    remove(PomeruSDK_GlobalEventValue::vibrateTogChange, vibrateChangeFun);
}

void PomeruSDK_AudioMgr::loadClip() {
    auto* resources = world().service<Resources>();
    if (!resources) {
        log::warn("PomeruSDK_AudioMgr: no resources to preload clips from");
        return;
    }
    for (auto& [name, info] : audioInfo) {
        // Clips already in the table are kept. An entry still without one after this is loaded by
        // obtainClip when it is played.
        if (info.clip) continue;
        const std::string path =
            info.dirName.empty() ? gameAudioPath(name) : info.dirName + "/" + std::string(kAudioFolder) + name;
        info.clip = resources->load<AudioClip>(path);
    }
}

void PomeruSDK_AudioMgr::OnMusicChange() {
    // A switch that was never stored counts as on.
    musicStateIsOn = PomeruSDK_StorageMgr::GetInstance().GetBool(PomeruSDK_GlobalValue::MusicSwitch, true);
    // During Init the state above is still read, but playback is left alone unless Init was asked
    // to play.
    if (!isInit && !isPlayOInit_) return;
    if (musicStateIsOn) {
        if (BgTakeTurnsAudioName.empty()) {
            PlayAudio(PomeruSDK_GlobalValue::bgMus);
        } else {
            // Turning the music on starts the rotation from its first track, not from the one that
            // was playing before.
            PlayBgTakeTurns(0);
        }
    } else {
        StopAudio(PomeruSDK_GlobalValue::bgMus);
        StopBgTakeTurns();
    }
}

void PomeruSDK_AudioMgr::OnSoundChange() {
    soundStatueIsOn = PomeruSDK_StorageMgr::GetInstance().GetBool(PomeruSDK_GlobalValue::SoundSwitch, true);
}

void PomeruSDK_AudioMgr::OnVolChange() {
    audioValue = PomeruSDK_StorageMgr::GetInstance().GetFloat(PomeruSDK_GlobalValue::AudioVolControl, 1);
    ChangeAudioValue(audioValue);
}

void PomeruSDK_AudioMgr::OnVibrateChange() {
    vibrateStatueIsOn = PomeruSDK_StorageMgr::GetInstance().GetBool(PomeruSDK_GlobalValue::VibrateSwitch, true);
}

// --- playing ---------------------------------------------------------------------------------------------------

SceneObject& PomeruSDK_AudioMgr::soundObject() {
    SceneObject* existing = audioObj.get();
    // An object being destroyed can still be reached through the Ref, but a source added to it
    // would go with it, so a new object is made.
    if (!existing || existing->isDestroying()) {
        existing = &world().createObject(std::string(kSoundObjectName));
        existing->markPersistent();
        audioObj = existing;
    }
    return *existing;
}

void PomeruSDK_AudioMgr::PlayAudio(std::string_view name, StartCallback callBack, std::string_view path) {
    // A name still within its interval is dropped, not queued: with an interval of 0.2 seconds,
    // plays at 0 and at 0.1 seconds give one sound.
    if (std::find(intervalNoArrivedAudioName.begin(), intervalNoArrivedAudioName.end(), name) !=
        intervalNoArrivedAudioName.end())
        return;
    const PomeruSDK_musInfo* info = audioInfo.Find(name);
    if (!info) {
        warnNotInitialised(name);
        return;
    }
    soundObject();
    Ref<PomeruSDK_AudioMgr> self(this);
    // The entry as it is now: an asynchronous load that arrives after the table changed still plays by it.
    obtainClip(name, *info, path,
               [self, key = std::string(name), entry = *info,
                callBack = std::move(callBack)](std::shared_ptr<const AudioClip> clip) {
                   if (PomeruSDK_AudioMgr* mgr = liveComponent(self))
                       mgr->startWithClip(key, entry, std::move(clip), callBack);
               });
}

// Hands the clip to `ready`, trying the entry's own clip, then its bundle, then the resource
// folder. `ready` runs before this returns unless the clip has to be loaded and the entry asks for
// asynchronous loading. `path` matters only for an entry with neither a clip nor a bundle name.
void PomeruSDK_AudioMgr::obtainClip(std::string_view name, const PomeruSDK_musInfo& info, std::string_view path,
                                    ClipReady ready) {
    if (info.clip) {
        ready(info.clip);
        return;
    }
    auto* resources = world().service<Resources>();
    if (!resources) {
        log::warn("PomeruSDK_AudioMgr: no resources to load '{}' from", name);
        // Answers with null rather than not at all, so the caller handles it like a clip that
        // failed to load.
        ready(nullptr);
        return;
    }
    if (!info.ABName.empty()) {
        const std::string clipName(name);
        if (info.isAsyn) {
            // The clip is asked for only once the bundle is mounted, and by its bare name, without
            // the game's audio folder.
            resources->loadBundleAsync(
                info.ABName, [resources, clipName, ready] { resources->loadAsync<AudioClip>(clipName, ready); });
            return;
        }
        ready(resources->loadBundle(info.ABName) ? resources->load<AudioClip>(clipName) : nullptr);
        return;
    }
    // A path given by the caller is used whole; no folder is put in front of it.
    const std::string resourcePath = path.empty() ? gameAudioPath(name) : std::string(path);
    if (info.isAsyn) {
        resources->loadAsync<AudioClip>(resourcePath, std::move(ready));
        return;
    }
    ready(resources->load<AudioClip>(resourcePath));
}

void PomeruSDK_AudioMgr::startWithClip(const std::string& name, const PomeruSDK_musInfo& entry,
                                       std::shared_ptr<const AudioClip> clip, const StartCallback& callBack) {
    const PomeruSDK_musInfo* info = &entry;
    // Music of one name plays only once at a time. This is tested when the clip arrives and not in
    // PlayAudio, so two loads of the same track that were under way together still give one
    // source.
    if (info->isMus) {
        for (PomeruSDK_PlayingAudio& playing : audioList)
            if (AudioSource* source = playing.source.get(); source && clipName(*source) == name) return;
    }
    // Read when the clip is ready, so a switch turned off during the load keeps the sound from
    // starting.
    const bool switchOn = info->isMus ? musicStateIsOn : soundStatueIsOn;
    if (switchOn) {
        // A new source for each play lets the same sound overlap itself.
        auto& source = soundObject().addComponent<AudioSource>();
        const bool hasClip = clip != nullptr;
        source.setClip(std::move(clip));
        source.setLoop(info->isLoop);
        source.setVolume(info->vol * audioValue);
        // Without a clip the source plays nothing and is reclaimed in the next frame.
        if (hasClip) source.play();
        // The entry's own volume is stored without the global factor, so later volume changes can
        // be scaled from it.
        audioList.push_back({Ref<AudioSource>(source), info->isMus, info->vol});
        if (callBack && hasClip) callBack(source);
        // The interval starts even when the clip is missing, but not when the switch is off.
        if (info->intervalTime > 0) {
            intervalNoArrivedAudioName.push_back(name);
            Ref<PomeruSDK_AudioMgr> self(this);
            object().startRoutine(afterSeconds(info->intervalTime, [self, name] {
                PomeruSDK_AudioMgr* mgr = self.get();
                if (!mgr) return;
                auto& waiting = mgr->intervalNoArrivedAudioName;
                // Searched for rather than assumed, as ClearAudioData may have emptied the list
                // during the wait.
                if (auto it = std::find(waiting.begin(), waiting.end(), name); it != waiting.end()) waiting.erase(it);
            }));
        }
    }
    if (info->isMus && musicStateIsOn) log::info("play---muisc:{}", name);
}

void PomeruSDK_AudioMgr::PlayAudioDelayTime(float delayTime, std::string_view name, StartCallback callBack) {
    Ref<PomeruSDK_AudioMgr> self(this);
    // Only the wait happens now; the table, the interval and the switches are checked by PlayAudio
    // when it is over.
    object().startRoutine(afterSeconds(delayTime, [self, key = std::string(name), callBack = std::move(callBack)] {
        if (PomeruSDK_AudioMgr* mgr = self.get()) mgr->PlayAudio(key, callBack);
    }));
}

// --- sources by name and by kind --------------------------------------------------------------------------------

std::string PomeruSDK_AudioMgr::clipName(AudioSource& source) {
    // Sources are recognised by the last segment of their clip's path: "Game/audio/click" gives
    // "click". A sound whose clip has a different last segment from its table name cannot be
    // stopped, paused or resumed by that name.
    std::shared_ptr<const AudioClip> clip = source.clip();
    if (!clip) return {};
    const std::string& path = clip->path();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PomeruSDK_PlayingAudio* PomeruSDK_AudioMgr::findSource(std::string_view name) {
    // Returns the first match, so of several overlapping plays of one sound the oldest is found.
    // The pointer leads into audioList and is good only until that list changes.
    for (PomeruSDK_PlayingAudio& playing : audioList)
        if (AudioSource* source = playing.source.get(); source && clipName(*source) == name) return &playing;
    return nullptr;
}

bool PomeruSDK_AudioMgr::matches(const PomeruSDK_PlayingAudio& playing, PomeruSDK_AudioType audioType) {
    switch (audioType) {
    case PomeruSDK_AudioType::All: return true;
    case PomeruSDK_AudioType::Sound: return !playing.isMus;
    case PomeruSDK_AudioType::Mus: return playing.isMus;
    }
    return false;
}

bool PomeruSDK_AudioMgr::isPaused(const AudioSource& source) const {
    return std::any_of(audioPauseList.begin(), audioPauseList.end(),
                       [&](const Ref<AudioSource>& r) { return r.get() == &source; });
}

void PomeruSDK_AudioMgr::unpauseList(const AudioSource& source) {
    // Handles whose source no longer exists are cleared out along the way.
    std::erase_if(audioPauseList, [&](const Ref<AudioSource>& r) { return r.get() == &source || !r; });
}

void PomeruSDK_AudioMgr::playFrom(AudioSource& source, float seconds) {
    // A paused source has to be unpaused and a stopped one played; one that is already playing
    // only jumps to the new position.
    source.setTime(seconds);
    if (source.isPaused()) {
        source.unpause();
    } else if (!source.isPlaying()) {
        source.play();
    }
}

float PomeruSDK_AudioMgr::entryVolume(const PomeruSDK_PlayingAudio& playing) {
    AudioSource* source = playing.source.get();
    const PomeruSDK_musInfo* info = source ? audioInfo.Find(clipName(*source)) : nullptr;
    // The table's present volume comes first; the volume stored at the start of the play is used
    // when no entry matches the clip.
    return info ? info->vol : playing.vol;
}

void PomeruSDK_AudioMgr::setCurPlayTime(AudioSource& source, float seconds) {
    // The position is kept in the table entry, so overlapping sources of one name share it and the
    // last one written counts.
    if (PomeruSDK_musInfo* info = audioInfo.Find(clipName(source))) info->curPlayTime = seconds;
}

float PomeruSDK_AudioMgr::curPlayTimeOf(AudioSource& source) {
    const PomeruSDK_musInfo* info = audioInfo.Find(clipName(source));
    return info ? info->curPlayTime : 0.0f;
}

void PomeruSDK_AudioMgr::StopAudio(std::string_view name) {
    PomeruSDK_PlayingAudio* playing = findSource(name);
    if (!playing) return;
    AudioSource* source = playing->source.get();
    setCurPlayTime(*source, 0);
    unpauseList(*source);
    // `playing` is not valid after this erase, which is why the source was taken out of it
    // beforehand.
    audioList.erase(audioList.begin() + (playing - audioList.data()));
    source->stop();
    source->destroy();
}

void PomeruSDK_AudioMgr::StopAllAudio(PomeruSDK_AudioType audioType) {
    // Entries that stay are moved to a new list, so nothing is erased from the one being walked.
    // Entries whose source is gone are dropped too.
    std::vector<PomeruSDK_PlayingAudio> kept;
    for (PomeruSDK_PlayingAudio& playing : audioList) {
        AudioSource* source = playing.source.get();
        if (!source) continue;
        if (!matches(playing, audioType)) {
            kept.push_back(std::move(playing));
            continue;
        }
        unpauseList(*source);
        setCurPlayTime(*source, 0);
        source->stop();
        source->destroy();
    }
    audioList = std::move(kept);
}

void PomeruSDK_AudioMgr::PauseSound(std::string_view name) {
    PomeruSDK_PlayingAudio* playing = findSource(name);
    if (!playing) return;
    AudioSource& source = *playing->source;
    // Noted in the table because ResumeSound takes its starting point from there.
    setCurPlayTime(source, static_cast<float>(source.time()));
    // Listed once, however often the sound is paused.
    if (!isPaused(source)) audioPauseList.emplace_back(source);
    source.pause();
}

void PomeruSDK_AudioMgr::ResumeSound(std::string_view name) {
    PomeruSDK_PlayingAudio* playing = findSource(name);
    if (!playing) return;
    AudioSource& source = *playing->source;
    playFrom(source, curPlayTimeOf(source));
    unpauseList(source);
}

void PomeruSDK_AudioMgr::PauseAllAudio(PomeruSDK_AudioType audioType) {
    for (PomeruSDK_PlayingAudio& playing : audioList) {
        AudioSource* source = playing.source.get();
        if (!source || !matches(playing, audioType)) continue;
        setCurPlayTime(*source, static_cast<float>(source->time()));
        if (!isPaused(*source)) audioPauseList.emplace_back(*source);
        source->pause();
    }
}

void PomeruSDK_AudioMgr::ResumeAllSound(PomeruSDK_AudioType audioType) {
    // Collected first because unpauseList erases from the very list this loop walks.
    std::vector<AudioSource*> resumed;
    for (const Ref<AudioSource>& paused : audioPauseList) {
        AudioSource* source = paused.get();
        if (!source || source->isPlaying()) continue;
        // The pause list holds bare handles, so whether a source is music or sound has to be
        // looked up in audioList.
        auto it = std::find_if(audioList.begin(), audioList.end(),
                               [&](const PomeruSDK_PlayingAudio& p) { return p.source.get() == source; });
        if (it == audioList.end() || !matches(*it, audioType)) continue;
        playFrom(*source, curPlayTimeOf(*source));
        resumed.push_back(source);
    }
    for (AudioSource* source : resumed) unpauseList(*source);
}

void PomeruSDK_AudioMgr::ChangeAudioValue(float value) {
    audioValue = value;
    // Scaled from the entry's own volume each time, so changes do not build up: an entry at 0.5
    // gives 0.4 for a value of 0.8, and then 0.25 for a value of 0.5.
    for (PomeruSDK_PlayingAudio& playing : audioList)
        if (AudioSource* source = playing.source.get()) source->setVolume(entryVolume(playing) * value);
}

void PomeruSDK_AudioMgr::onCreate() {
    registerStaticReset(&forgetNativeVibrate);
}

void PomeruSDK_AudioMgr::onFrame() {
    // Walks from the end so that an erase does not shift entries still to be visited.
    for (auto i = audioList.size(); i-- > 0;) {
        AudioSource* source = audioList[i].source.get();
        if (source && (source->isPlaying() || isPaused(*source))) continue;
        if (source) source->destroy();
        audioList.erase(audioList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// --- background tracks in turn ------------------------------------------------------------------------------------

void PomeruSDK_AudioMgr::cancelTrackTimer() {
    // The id is not cleared afterwards; removeTimer ignores an id that is no longer in its tables.
    if (TurnsAudioTimerId > 0) PomeruSDKTimer::removeTimer(TurnsAudioTimerId);
}

void PomeruSDK_AudioMgr::scheduleNextTrack(float seconds) {
    // Keeps a single track timer pending; with two, the rotation would skip ahead.
    cancelTrackTimer();
    Ref<PomeruSDK_AudioMgr> self(this);
    TurnsAudioTimerId = PomeruSDKTimer::Once(seconds, [self] {
        PomeruSDK_AudioMgr* mgr = liveComponent(self);
        if (!mgr) return;
        // Stopped before the index moves on, since StopBgTakeTurns finds the track by the current
        // index. In a rotation of one track the next is the same one, and startWithClip would
        // refuse it while it is still listed.
        mgr->StopBgTakeTurns();
        mgr->PlayBgTakeTurns(mgr->BgTakeTurnsInd + 1);
    });
}

void PomeruSDK_AudioMgr::PlayBgTakeTurns(int curBgInd) {
    if (BgTakeTurnsAudioName.empty()) return;
    // A negative index cannot name a track either.
    if (curBgInd < 0 || static_cast<std::size_t>(curBgInd) >= BgTakeTurnsAudioName.size()) curBgInd = 0;
    // Already wrapped: with three tracks, the index 3 that follows the last one has become 0. It
    // is stored before the clip is there, so a stop or pause during the load refers to the new
    // track.
    BgTakeTurnsInd = curBgInd;
    Ref<PomeruSDK_AudioMgr> self(this);
    // The next track is scheduled from the start callback because the length is known only with
    // the clip. When the track does not start, because music is off, the clip is missing or it is
    // already playing, no timer is made.
    PlayAudio(BgTakeTurnsAudioName[static_cast<std::size_t>(curBgInd)], [self](AudioSource& source) {
        PomeruSDK_AudioMgr* mgr = liveComponent(self);
        std::shared_ptr<const AudioClip> clip = source.clip();
        if (!mgr || !clip) return;
        const auto length = static_cast<float>(clip->length());
        log::info("{}-----delaytime", length);
        mgr->scheduleNextTrack(length);
    });
}

void PomeruSDK_AudioMgr::StopBgTakeTurns() {
    if (BgTakeTurnsAudioName.empty()) return;
    StopAudio(BgTakeTurnsAudioName[static_cast<std::size_t>(BgTakeTurnsInd)]);
    cancelTrackTimer();
}

void PomeruSDK_AudioMgr::PauseBgTakeTurns() {
    if (BgTakeTurnsAudioName.empty()) return;
    PauseSound(BgTakeTurnsAudioName[static_cast<std::size_t>(BgTakeTurnsInd)]);
    // The timer would go on counting while the track is silent; ResumeBgTakeTurns makes a new one
    // for what is left.
    cancelTrackTimer();
}

void PomeruSDK_AudioMgr::ResumeBgTakeTurns(bool isPlayIfHaveNo) {
    if (BgTakeTurnsAudioName.empty()) return;
    const std::string& track = BgTakeTurnsAudioName[static_cast<std::size_t>(BgTakeTurnsInd)];
    if (PomeruSDK_PlayingAudio* playing = findSource(track)) {
        AudioSource& source = *playing->source;
        const float from = curPlayTimeOf(source);
        playFrom(source, from);
        unpauseList(source);
        std::shared_ptr<const AudioClip> clip = source.clip();
        // A 90 second track paused at 30 seconds gets a timer of 60. The lower bound keeps the
        // delay from going negative.
        scheduleNextTrack(std::max(0.0f, static_cast<float>(clip->length()) - from));
        return;
    }
    // With no source left to resume, the rotation starts again from its first track, and only if
    // the caller asked for that.
    if (isPlayIfHaveNo) PlayBgTakeTurns(0);
}

// --- clip length and vibration -------------------------------------------------------------------------------------

void PomeruSDK_AudioMgr::GetAudioTime(std::string_view name, std::function<void(float)> resovel) {
    const PomeruSDK_musInfo* info = audioInfo.Find(name);
    if (!info) {
        warnNotInitialised(name);
        return;
    }
    // The clip is used for its length only and is not stored in the table. For an entry loaded
    // asynchronously the answer comes after this call has returned.
    obtainClip(name, *info, {}, [resovel = std::move(resovel)](std::shared_ptr<const AudioClip> clip) {
        // A clip that cannot be had has no length to report (its load said why).
        if (clip && resovel) resovel(static_cast<float>(clip->length()));
    });
}

void PomeruSDK_AudioMgr::vibrate(std::function<void()> resovel) {
    if (!vibrateStatueIsOn) return;
    // The callback takes the place of the device's vibration, and it too is skipped when the
    // switch is off.
    if (resovel) {
        resovel();
        return;
    }
    if (auto* device = world().service<Device>()) device->vibrate(kDefaultVibrationMs);
}

void PomeruSDK_AudioMgr::vibrateByPlatform(int s) {
    if (!vibrateStatueIsOn) return;
    auto* device = world().service<Device>();
    // A host application counts as Android: the desktop stand-in host takes the same calls.
    const HostBridge* bridge = HostBridge::of(world());
    const bool android = (device && device->platformName() == "Android") || (bridge && bridge->hasHost());
    if (!android) return;
    // A plugged-in function takes the call over completely; the return keeps the device from
    // vibrating as well.
    if (nativeVibrate) {
        nativeVibrate(s);
        return;
    }
    // Until the native bridge plugs in: the device's own vibration.
    log::info("===callAndroid vibrate:{} (no native bridge: the device vibrates)", s);
    if (device) device->vibrate(s);
}

} // namespace pomeru
