/*
 * Runs generate() on small data files in a temporary folder and checks its counts, the bytes on
 * disk and its error texts. The fixture writes valid inputs and fills the options; a test then
 * spoils one input or one output and calls generate() again. Each test gets a fresh fixture and so
 * a fresh folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"
#include "tools/assetgen/generator.hpp"

namespace platform::assetgen {
namespace {

// Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as an empty
// string, which is why existence is asserted separately on the first run.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two clips here and two textures below make the four files that the counts in the tests rely on.
constexpr const char* kSounds = R"({"clips": [
    {"name": "ping", "path": "Zintar/Sound/ping", "kind": "chime", "frequency": 880, "duration": 0.1},
    {"name": "thud", "path": "Zintar/Sound/thud", "kind": "noise", "frequency": 400, "duration": 0.1}]})";
constexpr const char* kTextures = R"({"textures": [
    {"path": "Zintar/Textures/label", "kind": "text", "text": "2048", "width": 64, "height": 32, "size": 24},
    {"path": "Zintar/Textures/cells", "kind": "atlas", "columns": 2, "rows": 2, "cellWidth": 24, "cellHeight": 16,
     "ladder": 3}]})";

class Generate : public testing::Test {
protected:
    void SetUp() override {
        // Only named here, not created: the bad-data test depends on this folder being absent
        // until generate() writes something.
        options_.outputDir = dir_.path() / "out";
        options_.soundsFile = dir_.write("sounds.json", kSounds);
        options_.texturesFile = dir_.write("textures.json", kTextures);
        options_.fontFile = ZINTAR_ASSETGEN_FONT;
        // Skipping inside SetUp keeps the test body from running, so a machine without the font
        // reports skips, not failures.
        if (!std::filesystem::exists(options_.fontFile)) GTEST_SKIP() << "no font installed";
    }
    std::filesystem::path out(const char* relative) const { return options_.outputDir / relative; }

    testing_support::TempDir dir_;
    GenerateOptions options_;
};

TEST_F(Generate, WritesEveryAssetAndLeavesIdenticalOnesAlone) {
    auto first = generate(options_);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value().written, 4);
    const char* files[] = {"Zintar/Sound/ping.wav", "Zintar/Sound/thud.wav", "Zintar/Textures/label.png",
                           "Zintar/Textures/cells.png"};
    std::vector<std::string> before;
    for (const char* f : files) {
        ASSERT_TRUE(std::filesystem::exists(out(f))) << f;
        before.push_back(readBytes(out(f)));
    }

    // Same options and same folder: all four files must be counted as unchanged, and their bytes
    // must match the first run.
    auto second = generate(options_);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(second.value().written, 0);
    EXPECT_EQ(second.value().unchanged, 4);
    for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(readBytes(out(files[i])), before[i]) << files[i];

    // A damaged file is put right on the next run.
    dir_.write("out/Zintar/Sound/ping.wav", "junk");
    auto third = generate(options_);
    ASSERT_TRUE(third.ok()) << third.error();
    // Only the overwritten ping.wav differs from what would be generated, so one file is written
    // and the other three stay.
    EXPECT_EQ(third.value().written, 1);
    EXPECT_EQ(readBytes(out(files[0])), before[0]);
}

TEST_F(Generate, ABadDataFileFailsBeforeAnythingIsWritten) {
    // Overwrites the good texture list while the sounds file stays valid, so a generator that
    // wrote sounds before reading textures would leave an output folder behind.
    options_.texturesFile = dir_.write("textures.json", R"({"textures": [{"path": "Zintar/Textures/x", "kind": 3}]})");
    auto result = generate(options_);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("textures.json: texture 0 (\"Zintar/Textures/x\"): 'kind' must be a string"),
              std::string::npos)
        << result.error();
    EXPECT_FALSE(std::filesystem::exists(options_.outputDir)) << "sounds were written although textures were bad";
}

TEST_F(Generate, MissingInputsFailClearly) {
    // Each case works on its own copy of the options, so only one input is missing at a time.
    auto noFile = options_;
    noFile.soundsFile = dir_.path() / "absent.json";
    auto result = generate(noFile);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("cannot read"), std::string::npos) << result.error();

    auto noFont = options_;
    noFont.fontFile = dir_.path() / "absent.ttf";
    result = generate(noFont);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("absent.ttf"), std::string::npos) << result.error();
}

} // namespace
} // namespace platform::assetgen
