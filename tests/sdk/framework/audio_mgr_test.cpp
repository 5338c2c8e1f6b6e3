/*
 * Tests the SDK's audio manager inside a headless engine, with silent WAV files of known length as
 * clips. A test fills the manager from a small table, requests sounds by name, advances whole
 * frames, and then inspects the manager's lists and the audio sources on the "Sound" object. Time
 * moves by 1/60 second a frame, so clip lengths, intervals and delays translate into the frame
 * counts used throughout. Switches and volume are changed as the game does it, by writing storage
 * and then triggering an event. The clip lengths, the table and the frame counts depend on each
 * other, so a change to one means recalculating the others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/host/host_bridge.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/framework/sdk_statics.hpp"
#include "support/headless_app.hpp"

using namespace pomeru;
using platform::AudioSource;

namespace {

// Samples per second. A low rate keeps the generated files small: one second takes 16000 bytes of
// samples.
constexpr int kRate = 8000;

// A silent mono 16-bit WAV file of `seconds`.
std::string silentWav(double seconds) {
    // The cast drops any fraction of a frame. For 0.1 s this gives 800 frames and, at two bytes
    // each, 1600 data bytes.
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t dataBytes = frames * 2;
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the machine.
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    // The format chunk's body has 16 bytes: format 1 (PCM), one channel, the sample rate, bytes
    // per second, bytes per frame and bits per sample. Order and widths are fixed by the format.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    // Signed 16-bit samples are silent at zero, so zero bytes are enough.
    out.append(dataBytes, '\0');
    return out;
}

struct Clip {
    const char* name;
    double seconds;
};

// The whole engine, headless, with the SDK's start-up (binding, timer scheduler) and clips under "Zintar/audio/".
class AudioMgrTest : public ::testing::Test {
protected:
    AudioMgrTest() : app_(R"({"name": "Test", "children": []})", sdkParts()) {
        writeClips();
        // The same name as the top folder writeClips uses. If the two differ, the table's names
        // would no longer lead to the files.
        PomeruSDK_GlobalValue::GameName = "Zintar";
        // Drops the lines written during start-up, so that warningsContaining counts only what a
        // test itself causes.
        platform::log::clearRecent();
    }

    // Static because the constructor calls it while app_ is still being built.
    static platform::EngineParts sdkParts() {
        platform::EngineParts parts;
        parts.startupHooks.emplace_back(sdkStartupHook);
        return parts;
    }
    // Resources read files when first asked for, so the clips may follow the app into its asset folder.
    void writeClips() {
        // "bg" has a file here but no entry in table(), and "other" belongs to the second table of
        // one test. The effects used for interval tests outlast those tests, so no source ends
        // while they are being counted.
        const Clip clips[] = {{"shoot", 0.2}, {"explosion", 2.0}, {"coin_UIGet", 2.0}, {"pop", 0.1},  {"theme", 3.0},
                              {"bg", 3.0},    {"track1", 1.0},    {"track2", 0.5},     {"other", 0.1}};
        for (const Clip& c : clips)
            app_.assets.write(std::string("Zintar/audio/") + c.name + ".wav", silentWav(c.seconds));
    }

    // The table the tests play from: sound effects, one music entry, and (when asked) two tracks in turn.
    static PomeruSDK_AudioTable table(bool withTracks = false) {
        // Each entry has a purpose: "shoot" has no interval, "explosion" waits 0.5 s and
        // "coin_UIGet" 0.075 s between starts, "pop" has half volume so that volume products show,
        // and "theme" is looping music.
        PomeruSDK_AudioTable t;
        t.Add("shoot", PomeruSDK_musInfo(1, false, false, 0));
        t.Add("explosion", PomeruSDK_musInfo(1, false, false, 0.5f));
        t.Add("coin_UIGet", PomeruSDK_musInfo(1, false, false, 0.075f));
        t.Add("pop", PomeruSDK_musInfo(0.5f, false, false, 0));
        t.Add("theme", PomeruSDK_musInfo(true, true, ""));
        if (withTracks) {
            t.Add("track1", PomeruSDK_musInfo(1, "", false));
            t.Add("track2", PomeruSDK_musInfo(1, "", false));
        }
        return t;
    }

    PomeruSDK_AudioMgr& mgr() { return *PomeruSDK_AudioMgr::GetInstance(); }
    void init(bool withTracks = false) {
        // Clearing first removes the sources, table and listeners of an earlier Init. Tests that
        // want playing sounds to survive a new table call Init directly instead.
        mgr().ClearAudioData();
        mgr().Init(table(withTracks), false, false, false);
    }
    void frames(int n) { app_.frames(n); }
    // The sources of that clip name the manager knows.
    int sources(std::string_view name) {
        // Counts paused sources too, as they stay in audioList. Entries whose source is gone are
        // skipped, and a source without a clip matches no name.
        int n = 0;
        for (auto& p : mgr().audioList)
            if (p.source && PomeruSDK_AudioMgr::clipName(*p.source) == name) ++n;
        return n;
    }
    // Returns the first match, or null when there is none. Callers dereference it at once, so the
    // sound must be known to be present.
    AudioSource* source(std::string_view name) {
        for (auto& p : mgr().audioList)
            if (p.source && PomeruSDK_AudioMgr::clipName(*p.source) == name) return p.source.get();
        return nullptr;
    }
    void setSwitch(std::string_view key, std::string_view event, bool on) {
        // Storage is written before the event because the event carries no value; a listener can
        // only learn the new state from storage.
        PomeruSDK_StorageMgr::GetInstance().SetBool(key, on);
        PomeruSDK_EventCenter::GetInstance().EventTrigger(event);
    }
    static int warningsContaining(std::string_view text) {
        // Looks at no more than the 64 latest lines and counts warnings and anything more severe.
        int n = 0;
        for (const auto& line : platform::log::recent(64))
            if (line.level >= platform::log::Level::Warning && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    platform::Device& device() { return *app_.app->world().service<platform::Device>(); }

    testing_support::HeadlessApp app_;
};

struct IntervalCase {
    const char* name;
    // Both frame numbers count from the first request, so the test advances by their difference
    // for the third one.
    int secondAfterFrames; // second request, frames after the first
    int thirdAfterFrames;  // third request, frames after the first
    int startsAfterSecond;
    int startsAfterThird;
};

class Interval : public AudioMgrTest, public ::testing::WithParamInterface<IntervalCase> {};

// Requests within a sound's interval are dropped; the first after it starts again.
TEST_P(Interval, DropsRequestsWithinTheInterval) {
    const IntervalCase& c = GetParam();
    init();
    int starts = 0;
    // The callback runs when a source really starts, so a dropped request leaves the count as it
    // was.
    auto count = [&starts](AudioSource&) { ++starts; };
    mgr().PlayAudio(c.name, count);
    frames(c.secondAfterFrames);
    mgr().PlayAudio(c.name, count);
    EXPECT_EQ(starts, c.startsAfterSecond);
    frames(c.thirdAfterFrames - c.secondAfterFrames);
    mgr().PlayAudio(c.name, count);
    EXPECT_EQ(starts, c.startsAfterThird);
    // The number of live sources equals the number of starts only because no clip ends during the
    // test; the longest case takes 36 frames (0.6 s) of a 2 s clip.
    EXPECT_EQ(sources(c.name), c.startsAfterThird);
}

// In frames, the interval of "coin_UIGet" is 4.5 and that of "explosion" is 30. The second request
// falls inside it and the third outside, leaving room for rounding.
INSTANTIATE_TEST_SUITE_P(Sounds, Interval,
                         ::testing::Values(IntervalCase{"coin_UIGet", 3, 6, 1, 2},  // 0.05 s, 0.1 s
                                           IntervalCase{"explosion", 18, 36, 1, 2}, // 0.3 s, 0.6 s
                                           IntervalCase{"shoot", 1, 2, 2, 3}));     // no interval

TEST_F(AudioMgrTest, SwitchedOffSoundsAreDroppedAndOpenNoInterval) {
    init();
    setSwitch(PomeruSDK_GlobalValue::SoundSwitch, PomeruSDK_GlobalEventValue::soundTogChange, false);
    EXPECT_FALSE(mgr().soundStatueIsOn);
    mgr().PlayAudio("shoot");
    mgr().PlayAudio("explosion");
    EXPECT_TRUE(mgr().audioList.empty());
    // Had the refused "explosion" opened its 0.5 s interval, the request made one frame after
    // switching back on would be dropped too.
    EXPECT_TRUE(mgr().intervalNoArrivedAudioName.empty());

    setSwitch(PomeruSDK_GlobalValue::SoundSwitch, PomeruSDK_GlobalEventValue::soundTogChange, true);
    frames(1);
    EXPECT_TRUE(mgr().audioList.empty()) << "a dropped request does not start later";
    mgr().PlayAudio("explosion");
    EXPECT_EQ(sources("explosion"), 1);
    // The stored text is the typed storage's boolean.
    EXPECT_EQ(app_.app->world().service<platform::KeyValueStore>()->getString("Key_Sound"), "1");
}

// The values are stored without triggering an event, so only Init can have picked them up. The
// music switch is not written here and reads as on.
TEST_F(AudioMgrTest, InitReadsTheStoredSwitches) {
    PomeruSDK_StorageMgr::GetInstance().SetBool(PomeruSDK_GlobalValue::SoundSwitch, false);
    PomeruSDK_StorageMgr::GetInstance().SetBool(PomeruSDK_GlobalValue::VibrateSwitch, false);
    init();
    EXPECT_FALSE(mgr().soundStatueIsOn);
    EXPECT_TRUE(mgr().musicStateIsOn);
    EXPECT_FALSE(mgr().vibrateStatueIsOn);
    mgr().PlayAudio("shoot");
    EXPECT_TRUE(mgr().audioList.empty());
}

// After Init the music switch starts and stops the background music "bg" through its event.
TEST_F(AudioMgrTest, TheMusicSwitchStartsAndStopsTheBackgroundMusic) {
    PomeruSDK_AudioTable t = table();
    t.Add("bg", PomeruSDK_musInfo(true, true, ""));
    // The table needs its own "bg" entry, because the music switch looks for that name and table()
    // leaves it out.
    mgr().Init(t, false, false, false);
    EXPECT_EQ(sources("bg"), 0) << "Init without playing at once starts no music";

    setSwitch(PomeruSDK_GlobalValue::MusicSwitch, PomeruSDK_GlobalEventValue::musTogChange, true);
    EXPECT_EQ(sources("bg"), 1);
    setSwitch(PomeruSDK_GlobalValue::MusicSwitch, PomeruSDK_GlobalEventValue::musTogChange, true);
    EXPECT_EQ(sources("bg"), 1) << "music is never doubled";
    setSwitch(PomeruSDK_GlobalValue::MusicSwitch, PomeruSDK_GlobalEventValue::musTogChange, false);
    EXPECT_EQ(sources("bg"), 0);
    EXPECT_FALSE(mgr().musicStateIsOn);
    mgr().PlayAudio("theme");
    EXPECT_EQ(sources("theme"), 0) << "music obeys the music switch";
    mgr().PlayAudio("shoot");
    EXPECT_EQ(sources("shoot"), 1) << "sound effects do not";
}

TEST_F(AudioMgrTest, TheGamesTableHasNoBackgroundMusicSoTheSwitchOnlyLogs) {
    init();
    // The clip's file exists, but without a table entry the name counts as uninitialised: one
    // warning and no source.
    setSwitch(PomeruSDK_GlobalValue::MusicSwitch, PomeruSDK_GlobalEventValue::musTogChange, true);
    EXPECT_TRUE(mgr().audioList.empty());
    EXPECT_EQ(warningsContaining(" 声音资源:bg未初始化"), 1);
}

TEST_F(AudioMgrTest, MusicIsNeverDoubled) {
    init();
    int starts = 0;
    mgr().PlayAudio("theme", [&starts](AudioSource& s) {
        ++starts;
        EXPECT_TRUE(s.loop());
    });
    // The second request is dropped whole, its callback included. Sound effects differ: the same
    // effect may play several times at once.
    mgr().PlayAudio("theme", [&starts](AudioSource&) { ++starts; });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(sources("theme"), 1);
}

TEST_F(AudioMgrTest, TheVolumeEventSetsEverySourcesVolume) {
    init();
    mgr().PlayAudio("pop");
    mgr().PlayAudio("theme");
    PomeruSDK_StorageMgr::GetInstance().SetFloat(PomeruSDK_GlobalValue::AudioVolControl, 0.5f);
    PomeruSDK_EventCenter::GetInstance().EventTrigger(PomeruSDK_GlobalEventValue::audioVolChange);
    EXPECT_FLOAT_EQ(mgr().audioValue, 0.5f);
    // A source's volume is its entry's volume times the global one: 0.5 × 0.5 = 0.25 for "pop", 1
    // × 0.5 for "theme". "shoot" starts after the change and must get the same factor.
    EXPECT_FLOAT_EQ(source("pop")->volume(), 0.25f);
    EXPECT_FLOAT_EQ(source("theme")->volume(), 0.5f);
    mgr().PlayAudio("shoot");
    EXPECT_FLOAT_EQ(source("shoot")->volume(), 0.5f);
}

TEST_F(AudioMgrTest, FinishedSourcesAreReclaimedInTheFrameAfterTheyEnd) {
    init();
    mgr().PlayAudio("pop"); // 0.1 s
    platform::SceneObject* sound = app_.app->world().find("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->persistent());
    EXPECT_EQ(sound->getComponents<AudioSource>().size(), 1u);
    // "pop" lasts 0.1 s, or 6 frames. It is still there after 5 and must be gone after 9, which
    // leaves room for the frame that reclaims it.
    frames(5);
    EXPECT_EQ(sources("pop"), 1);
    frames(4);
    EXPECT_TRUE(mgr().audioList.empty());
    // The component has to leave the object as well as the list, or finished sources would pile up
    // on "Sound".
    EXPECT_TRUE(sound->getComponents<AudioSource>().empty());
}

TEST_F(AudioMgrTest, PauseAndResumeByKind) {
    init();
    mgr().PlayAudio("pop");
    mgr().PlayAudio("theme");
    frames(2);
    mgr().PauseAllAudio(PomeruSDK_AudioType::All);
    // The repeated call checks that sources already paused are not entered a second time.
    mgr().PauseAllAudio(PomeruSDK_AudioType::All);
    EXPECT_EQ(mgr().audioPauseList.size(), 2u) << "a source is paused once";
    // 30 frames are five times the length of "pop", so a source that merely looked finished would
    // have been reclaimed by now.
    frames(30);
    ASSERT_EQ(sources("pop"), 1) << "a paused one-shot is never reclaimed";
    // Only the 2 frames before the pause count as played, about 0.033 s; the 30 paused ones add
    // nothing.
    EXPECT_NEAR(mgr().audioInfo.Find("pop")->curPlayTime, 2.0 / 60, 1e-3);

    mgr().ResumeAllSound(PomeruSDK_AudioType::Sound);
    EXPECT_TRUE(source("pop")->isPlaying());
    EXPECT_FALSE(source("theme")->isPlaying()) << "music stays paused";
    ASSERT_EQ(mgr().audioPauseList.size(), 1u);
    EXPECT_EQ(mgr().audioPauseList[0].get(), source("theme"));
    // "pop" has 4 of its 6 frames left, so 8 cover the rest and the reclaiming.
    frames(8);
    EXPECT_EQ(sources("pop"), 0) << "reclaimed once it has played its rest";

    mgr().ResumeAllSound(PomeruSDK_AudioType::All);
    EXPECT_TRUE(mgr().audioPauseList.empty());
    EXPECT_TRUE(source("theme")->isPlaying());
}

TEST_F(AudioMgrTest, PauseAndResumeByName) {
    init();
    mgr().PlayAudio("pop");
    frames(3);
    mgr().PauseSound("pop");
    // Pausing a name that is not playing must leave the pause list alone; it is empty again once
    // "pop" resumes.
    mgr().PauseSound("absent");
    frames(30);
    ASSERT_EQ(sources("pop"), 1);
    mgr().ResumeSound("pop");
    EXPECT_TRUE(mgr().audioPauseList.empty());
    // Playback continues at 3 frames, 0.05 s, instead of starting over. The other 3 frames then
    // fit in the 5 that follow.
    EXPECT_NEAR(source("pop")->time(), 3.0 / 60, 1e-3);
    frames(5);
    EXPECT_EQ(sources("pop"), 0);
}

TEST_F(AudioMgrTest, StopByNameAndByKind) {
    init();
    for (const char* name : {"shoot", "pop", "explosion"}) mgr().PlayAudio(name);
    mgr().PlayAudio("theme");
    // "shoot" has no interval, so this second request in the same frame gives a second source, and
    // StopAudio by name then removes just one of the two.
    mgr().PlayAudio("shoot");
    mgr().PauseSound("pop");
    mgr().StopAudio("shoot");
    EXPECT_EQ(sources("shoot"), 1) << "only the first source of the name";
    mgr().StopAllAudio(PomeruSDK_AudioType::Sound);
    ASSERT_EQ(mgr().audioList.size(), 1u);
    EXPECT_EQ(sources("theme"), 1);
    // "pop" was paused when it was stopped, so it has to leave the pause list too, and its
    // recorded play time returns to zero.
    EXPECT_TRUE(mgr().audioPauseList.empty());
    EXPECT_FLOAT_EQ(mgr().audioInfo.Find("pop")->curPlayTime, 0);
    // The manager's list is shorter at once, while the components are counted only after a frame
    // has passed.
    frames(1);
    EXPECT_EQ(app_.app->world().find("Sound")->getComponents<AudioSource>().size(), 1u);
}

TEST_F(AudioMgrTest, ADelayedSoundTestsTheSwitchWhenItsTimeComes) {
    init();
    mgr().PlayAudioDelayTime(0.25f, "shoot");
    mgr().PlayAudioDelayTime(0.25f, "pop");
    // The delay of 0.25 s is 15 frames. Nothing may sound after 6, and the switch goes off before
    // the time comes, so after 16 both requests have come to nothing.
    frames(6);
    EXPECT_TRUE(mgr().audioList.empty());
    setSwitch(PomeruSDK_GlobalValue::SoundSwitch, PomeruSDK_GlobalEventValue::soundTogChange, false);
    frames(10);
    EXPECT_TRUE(mgr().audioList.empty());
    setSwitch(PomeruSDK_GlobalValue::SoundSwitch, PomeruSDK_GlobalEventValue::soundTogChange, true);
    mgr().PlayAudioDelayTime(0.25f, "shoot");
    // One frame more than the delay, this time with the switch on throughout.
    frames(16);
    EXPECT_EQ(sources("shoot"), 1);
}

// An asynchronous clip starts when it arrives, by the switch as it is then; one that cannot be had plays nothing.
TEST_F(AudioMgrTest, ClipsLoadedLaterOrNotAtAll) {
    PomeruSDK_AudioTable t = table();
    t.Add("later", PomeruSDK_musInfo(1, false, false, 0, nullptr, "", true, ""));
    // No file is written for "ghost", so its entry is known but its clip cannot be loaded.
    t.Add("ghost", PomeruSDK_musInfo(1, false, false, 0));
    app_.assets.write("Zintar/audio/later.wav", silentWav(1.0));
    mgr().Init(t, false, false, false);

    int starts = 0;
    mgr().PlayAudio("later", [&starts](AudioSource&) { ++starts; });
    // Nothing is listed yet: the source appears only once the clip has arrived, within the next
    // two frames.
    EXPECT_TRUE(mgr().audioList.empty());
    float length = 0;
    mgr().GetAudioTime("later", [&length](float s) { length = s; });
    frames(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(sources("later"), 1);
    EXPECT_FLOAT_EQ(length, 1.0f);

    mgr().PlayAudio("ghost", [&starts](AudioSource&) { ++starts; });
    EXPECT_EQ(starts, 1) << "no start callback without a clip";
    EXPECT_EQ(sources("ghost"), 0) << "a source without a clip matches no name";
    // The list holds "later", which has most of its second left, and the source without a clip. A
    // drop of exactly one is therefore the latter.
    const std::size_t withGhost = mgr().audioList.size();
    frames(1);
    EXPECT_EQ(mgr().audioList.size(), withGhost - 1) << "and is reclaimed in the next frame";
}

TEST_F(AudioMgrTest, UnknownNamesOnlyWarn) {
    init();
    bool called = false;
    mgr().PlayAudio("nothing", [&called](AudioSource&) { called = true; });
    mgr().GetAudioTime("nothing", [&called](float) { called = true; });
    EXPECT_FALSE(called);
    // One warning from each of the two calls; neither runs its callback.
    EXPECT_EQ(warningsContaining(" 声音资源:nothing未初始化"), 2);
    EXPECT_TRUE(mgr().audioList.empty());
}

TEST_F(AudioMgrTest, GetAudioTimeReportsTheClipsLength) {
    init();
    float length = 0;
    mgr().GetAudioTime("explosion", [&length](float s) { length = s; });
    // No frame runs in between: for a clip that is not loaded asynchronously, the callback is made
    // during the call.
    EXPECT_FLOAT_EQ(length, 2.0f);
}

TEST_F(AudioMgrTest, PreloadingKeepsTheClipsInTheTable) {
    mgr().ClearAudioData();
    // The first flag asks for preloading. Each name in table() has a file, so no clip may be null
    // afterwards.
    mgr().Init(table(), true, false, false);
    for (const auto& [name, info] : mgr().audioInfo) EXPECT_NE(info.clip, nullptr) << name;
}

TEST_F(AudioMgrTest, ClearingStopsEverythingAndForgetsTheTableAndListeners) {
    init();
    mgr().PlayAudio("theme");
    mgr().PlayAudio("explosion");
    mgr().ClearAudioData();
    EXPECT_TRUE(mgr().audioList.empty());
    EXPECT_TRUE(mgr().intervalNoArrivedAudioName.empty());
    EXPECT_FALSE(mgr().isInit);
    // Storage now says off, but with no listener left the manager keeps its last state, on.
    setSwitch(PomeruSDK_GlobalValue::SoundSwitch, PomeruSDK_GlobalEventValue::soundTogChange, false);
    EXPECT_TRUE(mgr().soundStatueIsOn) << "the listeners are gone";
    mgr().PlayAudio("shoot");
    EXPECT_EQ(warningsContaining("未初始化"), 1);
    frames(1);
    EXPECT_TRUE(app_.app->world().find("Sound")->getComponents<AudioSource>().empty());
}

// A second Init replaces the table; a source whose entry is gone keeps its kind and is still stopped with it.
TEST_F(AudioMgrTest, ASecondInitReplacingTheTableLeavesNoSourceBehind) {
    init();
    mgr().PlayAudio("pop");
    mgr().PlayAudio("theme");
    PomeruSDK_AudioTable other;
    other.Add("other", PomeruSDK_musInfo(1, false, false, 0));
    // Called without clearing first, so "pop" and "theme" play on although the new table does not
    // know them.
    mgr().Init(other, false, false, false);
    EXPECT_EQ(mgr().audioInfo.Count(), 1u);
    mgr().ChangeAudioValue(0.5f);
    // Still 0.5 × 0.5: the source's own volume must outlive its table entry.
    EXPECT_FLOAT_EQ(source("pop")->volume(), 0.25f);
    mgr().PauseAllAudio(PomeruSDK_AudioType::All);
    mgr().ResumeAllSound(PomeruSDK_AudioType::All);
    // Kind is tested by stopping effects and music separately; with the entries gone it cannot
    // come from the current table.
    mgr().StopAllAudio(PomeruSDK_AudioType::Sound);
    EXPECT_EQ(sources("pop"), 0);
    EXPECT_EQ(sources("theme"), 1);
    mgr().StopAllAudio(PomeruSDK_AudioType::Mus);
    EXPECT_TRUE(mgr().audioList.empty());
}

// Tracks of 1 s and 0.5 s: the second after the first, then the first again.
TEST_F(AudioMgrTest, BackgroundTracksPlayInTurn) {
    init(true);
    EXPECT_EQ(mgr().BgTakeTurnsAudioName, (std::vector<std::string>{"track1", "track2"}));
    mgr().PlayBgTakeTurns(0);
    EXPECT_EQ(sources("track1"), 1);
    // "track1" takes 60 frames, and 3 more allow for the change. After another 32, 95 in all, the
    // 30 frames of "track2" are over too and the index is back at 0.
    frames(63);
    EXPECT_EQ(sources("track1"), 0);
    EXPECT_EQ(sources("track2"), 1);
    EXPECT_EQ(mgr().BgTakeTurnsInd, 1);
    frames(32);
    EXPECT_EQ(sources("track1"), 1);
    EXPECT_EQ(mgr().BgTakeTurnsInd, 0);
}

TEST_F(AudioMgrTest, APausedTrackHoldsTheNextUntilItHasPlayedItsRest) {
    init(true);
    mgr().PlayBgTakeTurns(0);
    frames(30); // halfway through track1
    mgr().PauseBgTakeTurns();
    // 120 frames exceed both tracks together, so a change timed from the start alone, ignoring the
    // pause, would show here.
    frames(120);
    EXPECT_EQ(sources("track2"), 0);
    EXPECT_EQ(sources("track1"), 1);
    mgr().ResumeBgTakeTurns(false);
    // 30 frames of "track1" remain. After 25 it must still hold the next track back; after 35 the
    // change has happened.
    frames(25);
    EXPECT_EQ(sources("track2"), 0);
    frames(10);
    EXPECT_EQ(sources("track2"), 1);
    EXPECT_EQ(sources("track1"), 0);
}

TEST_F(AudioMgrTest, StoppingTracksCancelsTheSwitchAlsoWhileItsTimerIsPending) {
    init(true);
    mgr().PlayBgTakeTurns(0);
    mgr().StopBgTakeTurns(); // the timer is made this frame and not yet taken in by the scheduler
    // Two seconds, well past the change due after one, so a timer that escaped cancelling would
    // have started "track2".
    frames(120);
    EXPECT_TRUE(mgr().audioList.empty());
    mgr().ResumeBgTakeTurns(true);
    EXPECT_EQ(sources("track1"), 1);
    mgr().PlayBgTakeTurns(7);
    EXPECT_EQ(mgr().BgTakeTurnsInd, 0) << "an index past the end is the first track";
}

TEST_F(AudioMgrTest, VibrationFollowsItsSwitch) {
    // No host application: only the device's platform says whether this is Android.
    platform::HostBridge::of(app_.app->world())->setHost(nullptr);
    init();
    int called = 0;
    // With a callback given, vibrate() calls it and leaves the device alone: the device's count is
    // only 1 after the plain call that follows.
    mgr().vibrate([&called] { ++called; });
    EXPECT_EQ(called, 1);
    mgr().vibrate();
    EXPECT_EQ(device().vibrationCount(), 1);
    mgr().vibrateByPlatform(50);
    EXPECT_EQ(device().vibrationCount(), 1) << "native vibration only on Android";
    device().setPlatformName("Android");
    mgr().vibrateByPlatform(50);
    EXPECT_EQ(device().vibrationCount(), 2);
    EXPECT_EQ(device().lastVibrationMs(), 50);

    int native = 0;
    // The hook is static and holds a reference to the local counter, so it has to be removed
    // before this test returns; resetSdkStatics does that at the end.
    PomeruSDK_AudioMgr::nativeVibrate = [&native](int s) { native += s; };
    mgr().vibrateByPlatform(30);
    EXPECT_EQ(native, 30) << "a native bridge takes the call once it plugs in";
    EXPECT_EQ(device().vibrationCount(), 2);

    // The switch governs all three ways of vibrating, the native hook included, so none of the
    // counts may move.
    setSwitch(PomeruSDK_GlobalValue::VibrateSwitch, PomeruSDK_GlobalEventValue::vibrateTogChange, false);
    mgr().vibrate([&called] { ++called; });
    mgr().vibrate();
    mgr().vibrateByPlatform(50);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(device().vibrationCount(), 2);
    EXPECT_EQ(native, 30);
    resetSdkStatics();
    EXPECT_FALSE(PomeruSDK_AudioMgr::nativeVibrate) << "the hook goes with the SDK's statics";
}

} // namespace
