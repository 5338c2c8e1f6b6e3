/*
 * Runs the audio system on its SDL_mixer back end, with SDL's dummy driver in place of real
 * hardware. An environment variable picks the driver, so it must be set before an AudioSystem is
 * made. The tests check states and counts just after each call and never a position. The last test
 * names a driver that does not exist and expects the silent back end instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "support/temp_dir.hpp"
#include "test_sounds.hpp"

using namespace platform;

namespace {

// Sets the driver for one scope, replacing any value already there, and unsets the variable on the
// way out so that later tests do not inherit it.
struct ScopedDriver {
    explicit ScopedDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }
    ~ScopedDriver() { ::unsetenv("SDL_AUDIODRIVER"); }
};

// The driver is declared first, so the variable stays set until everything else, the audio system
// included, is gone.
struct MixerPlayback : ::testing::Test {
    ScopedDriver driver{"dummy"};
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    std::unique_ptr<AudioSystem> audio;

    void SetUp() override {
        assets.write("Sounds/Long.wav", audio_test::makeWav(44100, 44100 * 4));
        assets.write("Sounds/Tone.ogg", audio_test::makeOgg(22050, 22050));
        audio = std::make_unique<AudioSystem>(world, &resources, AudioOutput::Device);
        // Skipping in SetUp also keeps the test body from running, so the tests may count on an
        // open device.
        if (!audio->hasDevice()) GTEST_SKIP() << "no SDL audio driver opens here";
    }
    AudioSource& source(const char* clip) {
        auto& s = world.createObject("speaker").addComponent<AudioSource>();
        s.setClipPath(clip);
        return s;
    }
    // Moves only the clock and the audio system. Destroys are not carried out here, so a test that
    // needs them calls processDestroys() itself.
    void frame() {
        world.clock().advance(1.0f / 60);
        audio->onAnimate(world.clock().deltaTime());
    }
};

TEST_F(MixerPlayback, PlaysPausesAndStopsWavAndOgg) {
    EXPECT_EQ(audio->backend().name(), "sdl_mixer");
    for (const char* clip : {"Sounds/Long", "Sounds/Tone"}) {
        SCOPED_TRACE(clip);
        AudioSource& s = source(clip);
        ASSERT_TRUE(s.clip());
        // Holds for both clips: the WAV lasts 4 s and the Ogg 1 s.
        EXPECT_GT(s.clip()->length(), 0.9);
        s.setVolume(0.5f);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        frame();
        s.pause();
        EXPECT_TRUE(s.isPaused());
        s.unpause();
        s.setTime(0.5);
        s.setMute(true);
        s.setLoop(true);
        frame();
        s.stop();
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST_F(MixerPlayback, ChannelsGrowAsSoundsOverlapAndGoWithTheirSources) {
    std::vector<AudioSource*> sources;
    // SDL_mixer starts with 8 mixing channels by default, so 40 sounds at once only fit if the
    // back end adds more.
    for (int i = 0; i < 40; ++i) {
        AudioSource& s = source("Sounds/Long");
        s.setLoop(true);
        s.play();
        sources.push_back(&s);
    }
    EXPECT_EQ(audio->backend().activeCount(), 40u);
    audio->setPaused(true);
    audio->setMasterVolume(0.2f);
    audio->setPaused(false);
    for (auto* s : sources) s->object().destroy();
    // The channels must be free as soon as the destroys are carried out, before any audio frame.
    // The frame below then runs with no source left.
    world.processDestroys();
    EXPECT_EQ(audio->backend().activeCount(), 0u);
    frame();
}

TEST(MixerFallback, NoDeviceMeansTheSilentBackEndAndAWarning) {
    ScopedDriver driver{"no-such-driver"};
    World world;
    log::clearRecent();
    AudioSystem audio(world, nullptr, AudioOutput::Device);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(audio.backend().name(), "null");
    bool warned = false;
    for (const auto& line : log::recent(8)) warned |= line.level == log::Level::Warning;
    EXPECT_TRUE(warned);
}

} // namespace
