/*
 * Checks how an atlas recipe that spans several pages takes its cell texts from a ladder kept in a
 * second data file. The helpers build the recipe and the ladder as JSON, and resolve() passes them
 * through parsing and then text lookup, as the two steps depend on each other.
 */
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "tools/assetgen/textures.hpp"

namespace platform::assetgen {
namespace {

// Atlas pages of 2 x 2 cells whose texts come from a ladder in another data file.
std::string pagedRecipe(int pages, const char* ladderFile = "config.json") {
    return std::string(R"({"textures": [{"path": "T/decal_{page}", "kind": "atlas", "pages": )") +
           std::to_string(pages) + R"(, "ladderFile": ")" + ladderFile +
           R"(", "ladderKey": "scoreData", "columns": 2, "rows": 2, "cellWidth": 16, "cellHeight": 16}]})";
}

// Rung i is 2 << i, so five rungs give "2", "4", "8", "16" and "32". More than 30 rungs would not
// fit an int.
std::string ladderOf(int rungs) {
    std::string list;
    for (int i = 0; i < rungs; ++i) list += (i ? ",\"" : "\"") + std::to_string(2 << i) + "\"";
    return R"({"scoreData": [)" + list + "]}";
}

// A parse error is returned as it is; otherwise the ladder file is looked up relative to the
// temporary folder.
Result<std::vector<TextureRecipe>> resolve(const testing_support::TempDir& dir, const std::string& recipe) {
    auto parsed = parseTextureList(recipe, "textures.json");
    if (!parsed.ok()) return parsed;
    return resolveTextSources(std::move(parsed).value(), dir.path());
}

TEST(LadderPages, SplitTheLadderAcrossPagesAndLeaveLaterCellsBlank) {
    testing_support::TempDir dir;
    dir.write("config.json", ladderOf(5));
    // Three pages of 2 x 2 cells hold 12 texts. Five rungs fill page 1, put one on page 2 and
    // leave page 3 with none; the lists are not padded to four.
    auto pages = resolve(dir, pagedRecipe(3));
    ASSERT_TRUE(pages.ok()) << pages.error();
    ASSERT_EQ(pages.value().size(), 3u);
    EXPECT_EQ(pages.value()[0].path, "T/decal_1");
    EXPECT_EQ(pages.value()[0].texts, (std::vector<std::string>{"2", "4", "8", "16"}));
    EXPECT_EQ(pages.value()[1].path, "T/decal_2");
    EXPECT_EQ(pages.value()[1].texts, (std::vector<std::string>{"32"}));
    EXPECT_TRUE(pages.value()[2].texts.empty()) << "a page past the ladder's end is blank";
}

TEST(LadderPages, RefuseALadderTheyCannotHoldOrCannotRead) {
    struct Case {
        const char* name;
        std::string config;
        std::string recipe;
        const char* expected;
    } cases[] = {
        {"ladder outgrows the pages", ladderOf(9), pagedRecipe(2), "do not fit"},
        {"missing ladder file", "", pagedRecipe(2, "nowhere.json"), "nowhere.json"},
        {"ladder key missing", R"({"other": []})", pagedRecipe(2), "scoreData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        // An empty config means that no file is written at all.
        if (!c.config.empty()) dir.write("config.json", c.config);
        auto pages = resolve(dir, c.recipe);
        ASSERT_FALSE(pages.ok());
        EXPECT_NE(pages.error().find(c.expected), std::string::npos) << pages.error();
    }
}

} // namespace
} // namespace platform::assetgen
