/*
 * Checks how the model component turns configuration text into its lists, its validity flag and
 * its error lines. Most tests start from a well-formed document, change one spot in it and pass
 * the text to load, which writes it to disk before the model is created and reads it. Errors are
 * counted through the recent log, so a test that wants an exact count has to clear that log before
 * the step it measures. The shipped configuration goes through the same model, with the resource
 * service pointed at the project's own assets.
 */
#include <gtest/gtest.h>

#include <set>

#include "config_fixture.hpp"

using namespace platform;
using namespace zintar;
using board_test::configJson;
using board_test::ConfigTest;

namespace {

// The parser wants exactly four numbers from 0 to 255 and accepts spaces around them. 255 is the
// highest value taken and 256 is refused; a missing part, an empty part between commas, a minus
// sign or letters give nullopt for the whole text, not a partly filled colour.
TEST(Rgb32, ReadsFourDecimalBytes) {
    EXPECT_EQ(parseRgb32("255,136,0,128"), (Color32{255, 136, 0, 128}));
    EXPECT_EQ(parseRgb32(" 1, 2 ,3,4"), (Color32{1, 2, 3, 4}));
    for (const char* bad : {"1,2,3", "256,0,0,0", "a,b,c,d", "1,2,,4", "-1,0,0,0", ""})
        EXPECT_EQ(parseRgb32(bad), std::nullopt) << bad;
}

// The log is cleared after loading so that the two bad texts alone account for the two lines. A
// good colour adds none, and its alpha becomes 255 because "#FF8800" carries no alpha of its own.
TEST_F(ConfigTest, BadColourTextGivesWhiteAndOneErrorLine) {
    auto& model = load(configJson(12, 2).dump());
    log::clearRecent();
    EXPECT_EQ(model.HexToColor("#FF8800"), (Color32{255, 136, 0, 255}));
    EXPECT_EQ(model.HexToColor("orange"), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(model.StringToRGB32("1,2"), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(ConfigTest, AWellFormedFileFillsEveryListAndSkipsUnknownKeys) {
    auto json = configJson(12, 3);
    json["comment"] = "not part of any record";
    json["modelData"][0]["shine"] = 0.5;
    auto& model = load(json.dump());

    EXPECT_TRUE(model.IsValid()) << model.ErrorText();
    EXPECT_TRUE(errorLines().empty());
    EXPECT_EQ(model.jsonPath, "Zintar/Data/gameConfig");
    EXPECT_EQ(model.NumList().size(), 12u);
    EXPECT_EQ(model.NumList(), model.dateItem.scoreData);
    // Only skin 1's colours and textures are kept.
    ASSERT_EQ(model.ColorList().size(), 3u);
    // configJson writes colour i as "#{i in hex}0000", so index 2 is "#020000": red 2, green and
    // blue 0, with alpha filled in as 255.
    EXPECT_EQ(model.ColorList()[2], (Color32{2, 0, 0, 255}));
    EXPECT_TRUE(model.TextureList().empty());
    EXPECT_EQ(model.PriceList(), (std::vector<int>{100, 200}));
    ASSERT_EQ(model.StoreDataList().size(), 1u);
    EXPECT_EQ(model.StoreDataList()[0].unlockType, 1);
    ASSERT_EQ(model.BaoXiangDataList().size(), 1u);
    EXPECT_EQ(model.BaoXiangDataList()[0].reward[0].value, 50);

    // Skin 2's entry lists the texture "t", which comes back with the texture folder put in front.
    // Loading another skin replaces the empty list left by skin 1.
    model.LoadTextureList(2);
    EXPECT_EQ(model.TextureList(), (std::vector<Zintar_Texture>{"Zintar/Textures/t"}));
}

TEST_F(ConfigTest, ShippedConfigurationIsValid) {
    Resources shipped({ZINTAR_ASSETS_DIR});
    // The service has to be swapped before the component is added, because the model reads its
    // configuration while it is being created.
    world_.setService<Resources>(&shipped);
    auto& model = world_.createObject("GameManager").addComponent<Zintar_GameManagerModel>();
    ASSERT_TRUE(model.IsValid()) << model.ErrorText();

    const auto& ladder = model.NumList();
    EXPECT_GE(ladder.size(), 200u);
    EXPECT_EQ(std::set<std::string>(ladder.begin(), ladder.end()).size(), ladder.size()) << "ladder texts repeat";
    EXPECT_EQ(ladder.front(), "2");
    EXPECT_EQ(ladder[9], "1K");
    // Every rung fits the decal atlases.
    EXPECT_LE(ladder.size(), 26u * 32u);
    EXPECT_GE(model.ColorList().size(), 10u);

    std::set<int> skinsWithColours;
    // An entry without colours does not count, so a skin listed with an empty palette shows up
    // here as missing.
    for (const auto& entry : model.dateItem.modelData)
        if (!entry.color.empty()) skinsWithColours.insert(entry.skinId);
    EXPECT_EQ(skinsWithColours, (std::set<int>{1, 2, 3, 4, 5}));

    ASSERT_EQ(model.StoreDataList().size(), 5u);
    EXPECT_EQ(model.StoreDataList()[0].id, 1);
    EXPECT_EQ(model.StoreDataList()[0].unlockType, 1);
    const auto& prices = model.PriceList();
    ASSERT_FALSE(prices.empty());
    EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end(), std::less_equal<>())) << "prices must rise";

    std::set<std::string> rewards;
    for (const auto& box : model.BaoXiangDataList()) {
        ASSERT_FALSE(box.reward.empty());
        // Rewards whose name contains "Coin" are folded into one, so coin chests may carry
        // differing names. Just the first reward of a box is looked at, hence the check above that
        // the list is not empty.
        rewards.insert(box.reward[0].name.find("Coin") != std::string::npos ? "Coin" : box.reward[0].name);
    }
    EXPECT_EQ(rewards, (std::set<std::string>{"Coin", "Ball", "Magnet", "LaBa", "Bomb"}));
}

// One damaged document and the message it must produce. The text is an owned string because most
// cases build it at run time, while the name and the expected part are literals.
struct BrokenCase {
    const char* name;
    std::string text;
    // Must appear in the one error line, after the file's name.
    const char* expected;
};

// GoogleTest finds this overload through the parameter's type and prints the short name; otherwise
// a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenConfig : public ConfigTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenConfig, GivesOneErrorLineNamingTheFieldAndLeavesTheModelUsable) {
    auto& model = load(GetParam().text);

    EXPECT_FALSE(model.IsValid());
    EXPECT_NE(model.ErrorText(), "");
    auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("gameConfig.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().expected), std::string::npos) << lines[0];
}

// Takes its document by value, so the caller's copy stays whole and a case differs from the good
// configuration in one key.
nlohmann::json without(nlohmann::json json, const char* key) {
    json.erase(key);
    return json;
}
// The pointer can reach into lists as well: "/scoreData/7" replaces the eighth ladder text and
// leaves the others alone.
nlohmann::json with(nlohmann::json json, const nlohmann::json::json_pointer& at, nlohmann::json value) {
    json[at] = std::move(value);
    return json;
}
using Ptr = nlohmann::json::json_pointer;

// Twelve rungs and two colours load without error, so the one change in a derived case is what
// breaks it. "r3" written at index 7 collides with index 3. In the deep nesting case the 65th
// bracket is the first beyond 64 levels, hence column 65. 4294967297 is 2^32 + 1, which would turn
// into a harmless looking 1 if it were cut to 32 bits. The names become part of the test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Config, BrokenConfig,
    ::testing::Values(
        BrokenCase{"NotJson", R"({"scoreData": ["2", "4")", "is not JSON"},
        BrokenCase{"NotAnObject", R"(["2", "4"])", "must hold an object"},
        BrokenCase{"ScoreDataMissing", without(configJson(12, 2), "scoreData").dump(), "'scoreData' is missing"},
        BrokenCase{"ColourListEmpty", configJson(12, 0).dump(), "empty colour list for skin 1"},
        BrokenCase{"NoSkinOne", with(configJson(12, 2), Ptr("/modelData/0/skinId"), 3).dump(), "no entry for skin 1"},
        BrokenCase{"LadderTooShort", configJson(5, 2).dump(), "holds 5 rungs"},
        BrokenCase{"LadderRepeats", with(configJson(12, 2), Ptr("/scoreData/7"), "r3").dump(),
                   "'scoreData[7]' 'r3' repeats scoreData[3]"},
        BrokenCase{"BadColourText", with(configJson(12, 2), Ptr("/modelData/0/color/1"), "#12345").dump(),
                   "'modelData[0].color[1]' '#12345' is not a colour"},
        BrokenCase{"LadderTextNotString", with(configJson(12, 2), Ptr("/scoreData/2"), 8).dump(),
                   "'scoreData[2]' must be a string"},
        BrokenCase{"PriceListWrongType", with(configJson(12, 2), Ptr("/storePriceList"), "100,200").dump(),
                   "'storePriceList' must be a list"},
        BrokenCase{"FractionalPrice", with(configJson(12, 2), Ptr("/storePriceList/1"), 2.5).dump(),
                   "'storePriceList[1]' must be an integer"},
        // A number beyond a double used to escape the reader as an exception and leave a model that called
        // itself valid with no rungs.
        BrokenCase{"NumberBeyondDouble", R"({"scoreData": ["2"], "storePriceList": [1e400]})",
                   "number overflow parsing '1e400'"},
        BrokenCase{"NestedTooDeep", std::string(100'000, '[') + std::string(100'000, ']'),
                   "line 1, column 65: nested deeper than 64 levels"},
        BrokenCase{"IdBeyondInt", with(configJson(12, 2), Ptr("/storeData/0/id"), 4294967297LL).dump(),
                   "'storeData[0].id' the number 4294967297 is out of the integer range"},
        BrokenCase{"NegativePrice", with(configJson(12, 2), Ptr("/storePriceList/1"), -200).dump(),
                   "'storePriceList[1]' -200 must be 0 or more"},
        BrokenCase{"NegativeReward", with(configJson(12, 2), Ptr("/giftBox/0/reward/0/value"), -50).dump(),
                   "'giftBox[0].reward[0].value' -50 must be 0 or more"},
        BrokenCase{"GiftBoxMissing", without(configJson(12, 2), "giftBox").dump(), "'giftBox' is missing"},
        BrokenCase{"ChestWithoutReward",
                   with(configJson(12, 2), Ptr("/giftBox/0/reward"), nlohmann::json::array()).dump(),
                   "'giftBox[0].reward' is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, AnUnreadableFileLeavesEveryListEmpty) {
    auto& model = load("this is not a configuration");
    EXPECT_FALSE(model.IsValid());
    EXPECT_TRUE(model.NumList().empty());
    EXPECT_TRUE(model.ColorList().empty());
    EXPECT_TRUE(model.StoreDataList().empty());
    EXPECT_TRUE(model.BaoXiangDataList().empty());
}

TEST_F(ConfigTest, AMissingFileIsReportedOnce) {
    // No file is written here, so load is not used and the log has to be cleared by hand; lines
    // from an earlier test would spoil the count of one.
    log::clearRecent();
    auto& model = world_.createObject("GameManager").addComponent<Zintar_GameManagerModel>();
    EXPECT_FALSE(model.IsValid());
    auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Zintar/Data/gameConfig"), std::string::npos) << lines[0];
}

} // namespace
