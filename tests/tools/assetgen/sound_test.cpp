/*
 * Tests the sound side of the asset generator, from recipe JSON through synthesis to WAV bytes.
 * Small recipes are parsed, synthesized and measured for length, peak level and repeatability, and
 * malformed lists are matched against the error text they must produce. The shipped sounds.json is
 * then put through the same parser and synthesizer to check the real clips against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/assetgen/resource_path.hpp"
#include "tools/assetgen/sound.hpp"
#include "tools/assetgen/wav.hpp"

namespace platform::assetgen {
namespace {

// Assembles a little-endian value: the bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100. The
// top byte is made unsigned before its shift because it would otherwise be promoted to a signed
// int, where a byte of 128 or more reaches the sign bit.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Chunk names are exactly four characters, so "fmt " is compared with its trailing space.
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a recorded
// failure the caller goes on with a default recipe.
SoundRecipe recipe(const std::string& json) {
    auto parsed = parseSoundRecipe(nlohmann::json::parse(json), "clip");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? parsed.value() : SoundRecipe{};
}

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Wav, HeaderDescribesSixteenBitMonoPcm) {
    std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768};
    auto bytes = encodeWav(samples, 44100);
    ASSERT_EQ(bytes.size(), kWavHeaderSize + samples.size() * 2);
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    // The RIFF size leaves out the eight bytes of the "RIFF" tag and of the size field itself.
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(read32(bytes, 16), 16u);
    EXPECT_EQ(read16(bytes, 20), 1); // PCM
    EXPECT_EQ(read16(bytes, 22), 1); // mono
    EXPECT_EQ(read32(bytes, 24), 44100u);
    // Bytes per second: 44100 samples of one channel at 2 bytes each. The next field, 2, is the
    // size of one sample frame.
    EXPECT_EQ(read32(bytes, 28), 88200u);
    EXPECT_EQ(read16(bytes, 32), 2);
    EXPECT_EQ(read16(bytes, 34), 16);
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(read32(bytes, 40), samples.size() * 2);
    // Little-endian samples, negative ones in two's complement.
    EXPECT_EQ(static_cast<std::int16_t>(read16(bytes, 44 + 2 * 2)), -1000);
    EXPECT_EQ(static_cast<std::int16_t>(read16(bytes, 44 + 4 * 2)), -32768);
}

// Every kind: the length its duration asks for, a peak at the asked volume, and the same bytes twice.
struct KindCase {
    const char* json;
    // The expected length, held apart from the JSON because a recipe with notes may leave its
    // duration out.
    double seconds;
};
// GoogleTest finds this by argument lookup and shows the sound's kind as the parameter instead of
// a raw byte dump.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << nlohmann::json::parse(c.json).value("kind", "?");
}
class EveryKind : public testing::TestWithParam<KindCase> {};

TEST_P(EveryKind, HasItsLengthIsAudibleAndRepeatsExactly) {
    auto r = recipe(GetParam().json);
    auto samples = synthesize(r, kSampleRate);
    // Rounded rather than truncated, since a product such as 0.3 times the rate may fall just
    // below a whole number in floating point.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::llround(GetParam().seconds * kSampleRate)));
    int peak = 0;
    // Widening to int first matters for -32768, whose magnitude does not fit in 16 bits.
    for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // With volume 0.5 the target is 16383.5, which no sample can equal; the tolerance of 2 leaves
    // room for rounding.
    EXPECT_NEAR(peak, r.volume * 32767, 2) << "peak level is the recipe's volume";
    // Synthesizes the same recipe a second time, so any state carried over between calls, for
    // example in the noise, would show as different bytes.
    EXPECT_EQ(encodeWav(samples), encodeWav(synthesize(r, kSampleRate)));
}

// The arpeggio has no duration, so its three notes of 0.1 s make 0.3 s. The music recipe has two
// entries of 0.25 s but asks for 2 s, and the given duration wins.
INSTANTIATE_TEST_SUITE_P(
    Sound, EveryKind,
    testing::Values(
        KindCase{R"({"name":"a","path":"S/a","kind":"tone","frequency":440,"duration":0.5,"volume":0.5})", 0.5},
        KindCase{R"({"name":"a","path":"S/a","kind":"chime","frequency":660,"duration":0.3})", 0.3},
        KindCase{R"({"name":"a","path":"S/a","kind":"pop","frequency":300,"duration":0.1})", 0.1},
        KindCase{R"({"name":"a","path":"S/a","kind":"click","frequency":2000,"duration":0.02})", 0.02},
        KindCase{R"({"name":"a","path":"S/a","kind":"noise","frequency":1000,"duration":0.2})", 0.2},
        KindCase{R"({"name":"a","path":"S/a","kind":"sweep","wave":"square","frequency":900,"endFrequency":200,
                     "duration":0.15})",
                 0.15},
        KindCase{R"({"name":"a","path":"S/a","kind":"coin","frequency":988,"duration":0.3})", 0.3},
        KindCase{R"({"name":"a","path":"S/a","kind":"explosion","frequency":60,"duration":0.8,"volume":1})", 0.8},
        // Sequenced kinds last their notes unless a duration is given.
        KindCase{R"({"name":"a","path":"S/a","kind":"arpeggio","notes":["C5","E5",784],"noteDuration":0.1})", 0.3},
        KindCase{R"({"name":"a","path":"S/a","kind":"music","notes":["C5","-"],"bass":["C3"],"noteDuration":0.25,
                     "duration":2})",
                 2.0}));

// The two recipes differ in nothing but the seed.
TEST(Sound, NoiseFollowsTheSeed) {
    auto a = recipe(R"({"name":"a","path":"S/a","kind":"noise","duration":0.05,"seed":1})");
    auto b = recipe(R"({"name":"a","path":"S/a","kind":"noise","duration":0.05,"seed":2})");
    EXPECT_NE(synthesize(a, kSampleRate), synthesize(b, kSampleRate));
}

TEST(Sound, NoteNames) {
    EXPECT_DOUBLE_EQ(*noteFrequency("A4"), 440.0);
    // Octave numbers change at C, so C4 lies nine semitones below A4: 440 * 2^(-9/12) is about
    // 261.626.
    EXPECT_NEAR(*noteFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(*noteFrequency("A#4"), 466.164, 1e-3);
    EXPECT_DOUBLE_EQ(*noteFrequency("Bb4"), *noteFrequency("A#4"));
    EXPECT_NEAR(*noteFrequency("C#0"), 17.324, 1e-3);
    // In turn: empty, no octave, a letter past G, lower case, a two-digit octave, a sharp without
    // an octave, and an unknown accidental. Each must give no value.
    for (const char* bad : {"", "A", "H4", "a4", "A44", "A#", "Ax4"}) EXPECT_FALSE(noteFrequency(bad)) << bad;
}

TEST(ResourcePath, AcceptsOnlyRelativeExtensionlessPaths) {
    // The function returns a problem when there is one, so false means that the path is accepted.
    EXPECT_FALSE(resourcePathProblem("Zintar/Sound/shoot"));
    EXPECT_FALSE(resourcePathProblem("shoot"));
    for (const char* bad : {"", "/abs/shoot", "Zintar/", "Zintar//shoot", "../shoot", "Zintar/./shoot", "Zintar\\shoot",
                            "Zintar/Sound/shoot.wav"})
        EXPECT_TRUE(resourcePathProblem(bad)) << bad;
}

// A bad sounds file names the file, the clip and what is wrong with it.
struct BadList {
    const char* text;
    // A fragment that must occur in the error, not the whole message.
    const char* expected;
};
void PrintTo(const BadList& c, std::ostream* os) {
    *os << c.expected;
}
class MalformedSounds : public testing::TestWithParam<BadList> {};

TEST_P(MalformedSounds, FailsNamingTheProblem) {
    auto list = parseSoundList(GetParam().text, "sounds.json");
    ASSERT_FALSE(list.ok());
    EXPECT_NE(list.error().find("sounds.json"), std::string::npos) << list.error();
    EXPECT_NE(list.error().find(GetParam().expected), std::string::npos) << list.error();
}

// Clips and notes are counted from 0 in the messages, so the bad "Q9", second in its list, is
// reported as entry 1. Where names or paths clash, the later clip is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Sound, MalformedSounds,
    testing::Values(
        BadList{R"({"clips": [)", "malformed JSON"}, BadList{R"([])", "\"clips\" list"},
        BadList{R"({"clips": [42]})", "clip 0: expected an object"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"boing","duration":1}]})", "'boing' is unknown"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone"}]})", "'duration' is missing"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":-1}]})", "'duration' must be within"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":"1"}]})", "must be a number"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":1,"volume":0}]})", "'volume'"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":1,"wave":"sqr"}]})", "'sqr'"},
        BadList{R"({"clips": [{"name":"a","path":"../a","kind":"tone","duration":1}]})", "'path'"},
        BadList{R"({"clips": [{"name":"a","path":"S/a.wav","kind":"tone","duration":1}]})", "extension"},
        BadList{R"({"clips": [{"path":"S/a","kind":"tone","duration":1}]})", "'name' is missing"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"arpeggio"}]})", "'notes' is missing"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"arpeggio","notes":["C5","Q9"]}]})", "entry 1"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":1,"envelope":{"sustain":2}}]})",
                "clip 0 (\"a\") envelope: 'sustain'"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":1},
                              {"name":"a","path":"S/b","kind":"tone","duration":1}]})",
                "clip 1 (\"a\"): the name"},
        BadList{R"({"clips": [{"name":"a","path":"S/a","kind":"tone","duration":1},
                              {"name":"b","path":"S/a","kind":"tone","duration":1}]})",
                "the path is used twice"}));

// The game's table of 41 clips is checked against the generated files by the board's tests; here: where they go, that
// no two sound alike, and that the collect notes climb.
TEST(ShippedSounds, FortyOneDistinctClipsUnderTheAudioFolder) {
    auto list = parseSoundList(readText(ZINTAR_ASSETGEN_DATA_DIR "/sounds.json"), "sounds.json");
    ASSERT_TRUE(list.ok()) << list.error();
    const auto& clips = list.value();
    EXPECT_EQ(clips.size(), 41u);
    std::vector<std::vector<std::int16_t>> samples;
    for (const auto& r : clips) {
        EXPECT_EQ(r.path, "Zintar/audio/" + r.name);
        EXPECT_LE(r.duration, 1.5) << r.name << " is a short effect";
        samples.push_back(synthesize(r, kSampleRate));
    }
    // Compares each pair once; 41 clips make 820 comparisons.
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j)
            EXPECT_NE(samples[i], samples[j]) << clips[i].name << " and " << clips[j].name << " are the same sound";

    // Starting at 0 lets collect_1 pass with any positive frequency; from then on each must be
    // strictly higher than the last.
    double last = 0;
    for (int i = 1; i <= 15; ++i) {
        const std::string name = "collect_" + std::to_string(i);
        auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& r) { return r.name == name; });
        // Must stop the test here, because the lines below dereference the iterator.
        ASSERT_NE(it, clips.end()) << name;
        EXPECT_GT(it->frequency, last) << name << " does not rise above the one before";
        last = it->frequency;
    }
}

TEST(Music, LoopsWithoutAClick) {
    SoundRecipe tune = recipe(R"({"name": "tune", "path": "S/tune", "kind": "music", "noteDuration": 0.25,
        "duration": 8.0, "envelope": {"attack": 0.01, "decay": 0.15, "sustain": 0.35, "release": 0.08},
        "notes": ["E5", "-", "G5", "-", "C6", "-", "G5", "-"], "bass": ["C3", "A2", "F2", "G2"], "bassSteps": 8})");
    auto samples = synthesize(tune, kSampleRate);
    // The eight note entries of 0.25 s cover only 2 s, so reaching 7 s shows that the length does
    // not come from a single pass over them.
    EXPECT_GE(samples.size(), static_cast<std::size_t>(7 * kSampleRate));
    // Both ends of the loop sit at silence, so the seam does not pop.
    EXPECT_LE(std::abs(samples.front()), 100);
    // A level of 100 is about 0.3% of the 32767 full scale.
    EXPECT_LE(std::abs(samples.back()), 100);
}

} // namespace
} // namespace platform::assetgen
