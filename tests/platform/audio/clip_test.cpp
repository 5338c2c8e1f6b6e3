/*
 * Checks how WAV data is read and how clips are found, kept and refused. The first two tests hand
 * bytes from makeWav straight to readWavInfo and need no disk or world. The ClipLoading tests
 * write files into a temporary asset folder and ask a silent AudioSystem for them by path without
 * extension. Failures there are judged by a null clip together with a warning in the shared log,
 * so the log has to be cleared before each request under test.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "support/temp_dir.hpp"
#include "test_sounds.hpp"

using namespace platform;
using audio_test::makeOgg;
using audio_test::makeWav;
using audio_test::WavShape;

namespace {

// Looks through up to 32 recent lines, whoever wrote them. A caller must clear the log first, or a
// warning from an earlier request would satisfy it.
bool loggedWarning(std::string_view needle) {
    for (const log::Line& line : log::recent(32)) {
        if (line.level == log::Level::Warning && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}

WavShape shape(int rate, int frames, int channels, int bits, std::uint16_t format = 1) {
    WavShape s;
    s.rate = rate;
    s.frames = frames;
    s.channels = channels;
    s.bits = bits;
    s.format = format;
    return s;
}

TEST(AudioClipInfo, WavLengthComesFromItsFrames) {
    WavShape withList = shape(8000, 800, 1, 16);
    // The four characters LIST are the id and "odd" is a payload of 3 bytes. A reader that skips
    // only 3 would look for the next id one byte early and miss the data chunk.
    withList.extraChunk = "LISTodd"; // odd payload: the next chunk starts after a pad byte
    WavShape cutOff = shape(8000, 800, 1, 16);
    // The file really holds 800 frames of 2 bytes, 1600 bytes, so the expected length is 800 /
    // 8000 = 0.1 s whatever the header claims.
    cutOff.claimedDataBytes = 0x7FFFFFFF; // streamed files claim more than they hold
    struct Case {
        const char* name;
        WavShape shape;
        double seconds;
        int channels;
    } cases[] = {
        {"mono 16-bit", shape(8000, 4000, 1, 16), 0.5, 1}, {"stereo 16-bit", shape(44100, 22050, 2, 16), 0.5, 2},
        {"8-bit", shape(11025, 11025, 1, 8), 1.0, 1},      {"float", shape(48000, 12000, 2, 32, 3), 0.25, 2},
        {"chunk before data", withList, 0.1, 1},           {"data size past the end", cutOff, 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = AudioClip::readWavInfo(makeWav(c.shape));
        // Has to be an ASSERT: the lines below dereference info, which is empty after a refusal.
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_DOUBLE_EQ(result.info->lengthSeconds, c.seconds);
        EXPECT_EQ(result.info->channels, c.channels);
        EXPECT_EQ(result.info->sampleRate, c.shape.rate);
    }
}

TEST(AudioClipInfo, MalformedWavIsRefusedWithAReason) {
    std::string good = makeWav(8000, 100);
    std::string notWave = good;
    // Offset 8 is the form type, after "RIFF" and its 4-byte size. The replacement is as long as
    // "WAVE", so all later offsets stay the same.
    notWave.replace(8, 4, "AVI ");
    std::string noData = good.substr(0, 36); // RIFF header and fmt only
    // Cuts out bytes 12 to 35, the whole 24-byte fmt chunk, so data follows "WAVE" directly and no
    // format is known when it is reached.
    std::string dataFirst = good.substr(0, 12) + good.substr(36);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short", "RIFF"},
        {"not WAVE", notWave},
        {"no data chunk", noData},
        {"data before fmt", dataFirst},
        {"no channels", makeWav(shape(8000, 100, 0, 16))},
        {"compressed", makeWav(shape(8000, 100, 1, 4, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = AudioClip::readWavInfo(c.bytes);
        EXPECT_FALSE(result.info);
        EXPECT_FALSE(result.error.empty());
    }
}

// Members are built in this order and destroyed in reverse: the audio system takes the world and a
// pointer to the resources, so it comes after both.
struct ClipLoading : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    World world;
    AudioSystem audio{world, &resources, AudioOutput::Silent};

    void SetUp() override { log::clearRecent(); }
};

TEST_F(ClipLoading, WavAndOggAreFoundByResourcePathAndKept) {
    assets.write("Sounds/Pop.wav", makeWav(8000, 2000));
    assets.write("Music/Theme.ogg", makeOgg(8000, 16000));

    auto pop = audio.clip("Sounds/Pop");
    ASSERT_TRUE(pop);
    EXPECT_DOUBLE_EQ(pop->length(), 0.25);
    EXPECT_EQ(pop->path(), "Sounds/Pop");
    EXPECT_EQ(audio.clip("Sounds/Pop"), pop) << "loaded once";

    auto theme = audio.clip("Music/Theme");
    ASSERT_TRUE(theme);
    // 16000 frames at 8000 Hz make 2 s. The Ogg length is compared with a tolerance, unlike the
    // exact WAV length above.
    EXPECT_NEAR(theme->length(), 2.0, 1e-3);
}

TEST_F(ClipLoading, AClipFromABundleGoesWithItAndStaysValidForItsHolder) {
    assets.write("Bundles/Voices/Sounds/Hello.wav", makeWav(8000, 4000));
    // This failed request is remembered, so loading the bundle has to drop remembered failures for
    // the same path to succeed below.
    EXPECT_EQ(audio.clip("Sounds/Hello"), nullptr);
    ASSERT_TRUE(resources.loadBundle("Voices"));
    auto hello = audio.clip("Sounds/Hello");
    ASSERT_TRUE(hello);
    ASSERT_TRUE(resources.releaseBundle("Voices"));
    EXPECT_EQ(audio.clip("Sounds/Hello"), nullptr);
    // The system no longer finds the path, but the handle held here still answers with 4000 / 8000
    // = 0.5 s.
    EXPECT_DOUBLE_EQ(hello->length(), 0.5);
}

TEST_F(ClipLoading, MissingAndUndecodableClipsGiveNullAreRememberedAndWarnedAtEachRequest) {
    assets.write("Sounds/Broken.wav", "this is not audio");
    assets.write("Sounds/Fake.ogg", "OggS and then nothing");
    for (const char* path : {"Sounds/Nowhere", "Sounds/Broken", "Sounds/Fake"}) {
        SCOPED_TRACE(path);
        log::clearRecent();
        EXPECT_EQ(audio.clip(path), nullptr);
        EXPECT_TRUE(loggedWarning(path));
        // A good file in its place is not read: the failure is remembered until the bundles change.
        assets.write(std::string(path) + ".wav", makeWav(8000, 800));
        // Cleared again so that the warning found below can only come from the second request.
        log::clearRecent();
        EXPECT_EQ(audio.clip(path), nullptr);
        EXPECT_TRUE(loggedWarning(path)) << "warned again at each request";
    }
}

} // namespace
