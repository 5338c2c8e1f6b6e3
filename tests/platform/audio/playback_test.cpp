/*
 * Plays sources through a silent AudioSystem and checks their state, position and end against a
 * clock the tests move by hand. Each test makes sources with source(), then calls frames() to run
 * whole world frames, in which the audio system receives the clock's scaled delta. As every step
 * is 1/8 s and the clip lasts 0.5 s, a pass takes four frames and positions can be compared
 * exactly. The tests also cover sources that are hidden, destroyed, created detached, or left
 * without an audio system.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/component_registry.hpp"
#include "support/temp_dir.hpp"
#include "test_sounds.hpp"

using namespace platform;
using audio_test::makeWav;

namespace {

// Frames of 1/8 s, exact in binary, over a clip of 0.5 s (4000 frames at 8 kHz).
constexpr float kStep = 0.125f;

// The system is held by pointer so that a test can end it before the world. Declared last, it is
// otherwise destroyed first, while the world and resources it was given still exist.
struct NullPlayback : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    std::unique_ptr<AudioSystem> audio;

    void SetUp() override {
        assets.write("Sounds/Half.wav", makeWav(8000, 4000));
        audio = std::make_unique<AudioSystem>(world, &resources, AudioOutput::Silent);
        log::clearRecent();
    }

    // Each call makes a new object, so several sources can share one clip. The world owns the
    // component; the reference is good only until the object or component is destroyed.
    AudioSource& source(const char* clip = "Sounds/Half", bool loop = false) {
        auto& s = world.createObject("speaker").addComponent<AudioSource>();
        s.setClipPath(clip);
        s.setLoop(loop);
        return s;
    }
    // Runs the steps of a frame in a fixed order. The clock goes first, so that onAnimate gets
    // this frame's delta, and destroys are carried out last, so a destroy() made before the call
    // has taken effect when it returns. It dereferences audio and cannot be used after
    // audio.reset().
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.clock().advance(kStep);
            world.runStarts();
            world.runFrameHooks();
            audio->onAnimate(world.clock().deltaTime());
            world.runLateFrameHooks();
            world.processDestroys();
        }
    }
};

TEST_F(NullPlayback, PlaysForTheClipsLengthThenStops) {
    AudioSource& s = source();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    frames(3);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.375);
    // The fourth step brings the position from 0.375 to 0.5, the clip's length, which ends the
    // sound and puts the position back to 0.
    frames(1);
    EXPECT_FALSE(s.isPlaying()) << "ended at 0.5 s";
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    EXPECT_EQ(audio->backend().activeCount(), 0u);

    s.play();
    EXPECT_TRUE(s.isPlaying()) << "plays again from the start";
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(NullPlayback, ALoopingSourceWrapsAndStopsWhenLoopIsTurnedOff) {
    AudioSource& s = source("Sounds/Half", true);
    s.play();
    // Five steps make 0.625 s, which wraps past 0.5 to 0.125.
    frames(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
    s.setLoop(false);
    // From 0.125 two steps reach 0.375, still inside the pass. The third reaches 0.5, where the
    // sound now ends instead of wrapping.
    frames(2);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying()) << "the current pass ends the sound";
}

TEST_F(NullPlayback, PauseHoldsThePositionAndUnpauseGoesOn) {
    AudioSource& s = source();
    s.play();
    frames(1);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Ten frames are 1.25 s, more than twice the clip, so a pause that let time run could not go
    // unnoticed.
    frames(10);
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
    s.unpause();
    EXPECT_TRUE(s.isPlaying());
    frames(2);
    EXPECT_DOUBLE_EQ(s.time(), 0.375);
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

// Unlike a source's own pause, neither the global pause nor a zero time scale changes what
// isPlaying() says; only the position stands still.
TEST_F(NullPlayback, GlobalPauseAndTimeScaleZeroFreezeEverySound) {
    AudioSource& s = source();
    s.play();
    frames(1);
    audio->setPaused(true);
    frames(10);
    EXPECT_TRUE(s.isPlaying()) << "a global pause leaves sources playing";
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
    audio->setPaused(false);

    world.clock().setTimeScale(0);
    frames(10);
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
    // Time has to run again here, or the unchanged position at the end would prove nothing about
    // the source's own pause.
    world.clock().setTimeScale(1);

    s.pause();
    audio->setPaused(true);
    audio->setPaused(false);
    frames(1);
    EXPECT_TRUE(s.isPaused()) << "lifting the global pause keeps a source's own pause";
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
}

TEST_F(NullPlayback, SetTimeMovesASoundOrWhereTheNextPlayStarts) {
    AudioSource& s = source();
    // Set on a source that is not playing, the position is kept as the start of the next play():
    // 0.25 plus one step is 0.375.
    s.setTime(0.25);
    EXPECT_DOUBLE_EQ(s.time(), 0.25);
    s.play();
    frames(1);
    EXPECT_DOUBLE_EQ(s.time(), 0.375);

    s.pause();
    s.setTime(0.125);
    EXPECT_TRUE(s.isPaused()) << "moving keeps the pause";
    EXPECT_DOUBLE_EQ(s.time(), 0.125);
    s.unpause();
    // Three steps from 0.125 reach 0.5, so the move while paused also decided when the sound ends.
    frames(3);
    EXPECT_FALSE(s.isPlaying());

    s.play();
    s.setTime(0.75);
    EXPECT_FALSE(s.isPlaying()) << "past the end of a clip that does not loop";

    s.setLoop(true);
    s.play();
    // The clip is 0.5 s long, so a loop turns 0.75 into 0.75 - 0.5 = 0.25.
    s.setTime(0.75);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.25) << "a looping clip wraps";

    s.stop();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

TEST_F(NullPlayback, DestroyingOrHidingAPlayingSourceStopsItsSound) {
    AudioSource& destroyed = source();
    AudioSource& hidden = source();
    AudioSource& removed = source();
    destroyed.play();
    hidden.play();
    removed.play();
    EXPECT_EQ(audio->backend().activeCount(), 3u);

    // Destroying the object and destroying only the component are both checked after a frame,
    // which carries them out. Hiding, further down, must silence the source at once, with no frame
    // in between.
    destroyed.object().destroy();
    removed.destroy();
    frames(1);
    EXPECT_EQ(audio->backend().activeCount(), 1u);
    EXPECT_EQ(audio->sourceCount(), 1u);

    hidden.object().setActive(false);
    EXPECT_EQ(audio->backend().activeCount(), 0u);
    EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(NullPlayback, ManySourcesComeAndGoAtRunTime) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 60; ++i) {
        auto& object = world.createObject("s" + std::to_string(i));
        auto& s = object.addComponent<AudioSource>();
        s.setClipPath("Sounds/Half");
        s.setLoop(i % 2 == 0);
        s.play();
        objects.push_back(&object);
    }
    EXPECT_EQ(audio->backend().activeCount(), 60u);
    // Destroys 20 of the 60, those whose index is a multiple of 3. Ten of these have even indices
    // and loop, so of the 30 looping sources 20 are left, along with 20 that play once and end
    // within the four frames.
    for (int i = 0; i < 60; i += 3) objects[static_cast<std::size_t>(i)]->destroy();
    frames(4);
    EXPECT_EQ(audio->backend().activeCount(), 20u) << "looping survivors only";
    EXPECT_EQ(audio->sourceCount(), 40u);
}

TEST_F(NullPlayback, SourcesOutliveTheirSystemQuietly) {
    AudioSource& s = source();
    s.play();
    // The source is still playing when its system goes, and from here on it must manage without
    // one, both when asked for its state and when destroyed.
    audio.reset();
    EXPECT_FALSE(s.isPlaying());
    s.object().destroy();
    world.processDestroys();
}

TEST_F(NullPlayback, AMissingClipWarnsAndPlaysNothing) {
    AudioSource& s = source("Sounds/Nowhere");
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio->backend().activeCount(), 0u);
    bool warned = false;
    for (const auto& line : log::recent(8)) {
        warned |= line.level == log::Level::Warning && line.text.find("Sounds/Nowhere") != std::string::npos;
    }
    EXPECT_TRUE(warned);
    // A frame later the source must still be silent: the failed play() is not kept as a request
    // for later.
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(NullPlayback, PlayOnAwakeFromSceneSettingsStartsWhenShown) {
    ComponentRegistry registry;
    registerAudioComponents(registry);
    // The object is set up outside the world, as a loaded scene would be, so the clip and the flag
    // are in place before it is shown. adopt() alone then starts the sound, with no play() and no
    // frame.
    auto detached = world.createDetached("music");
    auto* s = static_cast<AudioSource*>(registry.createOn(*detached, "AudioSource"));
    ASSERT_NE(s, nullptr);
    s->setClipPath("Sounds/Half");
    s->setPlayOnAwake(true);
    EXPECT_FALSE(s->isPlaying());
    world.adopt(std::move(detached));
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(NullPlayback, VolumeIsKeptInRange) {
    AudioSource& s = source();
    // NaN needs a case of its own: it compares false with both limits, so a plain clamp can let it
    // through. Here it has to become 0.
    for (auto [given, kept] : {std::pair{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
        s.setVolume(given);
        EXPECT_EQ(s.volume(), kept) << given;
    }
    audio->setMasterVolume(3);
    EXPECT_EQ(audio->masterVolume(), 1.0f);
}

TEST(AudioWithoutSystem, ASourceInAWorldWithoutAudioIsSilent) {
    World world;
    auto& s = world.createObject("o").addComponent<AudioSource>();
    s.setClipPath("Sounds/Any");
    log::clearRecent();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    // Guards the index below, which needs at least one line.
    ASSERT_FALSE(log::recent(4).empty());
    EXPECT_EQ(log::recent(4)[0].level, log::Level::Warning);
}

} // namespace
