/*
 * Checks how JSON settings are copied into the static fields of PomeruSDK_ConfigData. Some tests
 * hand applyDeployment a ready JSON value plus a name to quote in messages; others call
 * loadDeployment, which has to find and parse a file first. Both answer with a bool, and the
 * reason for a refusal is looked up in the log. The fields and the recent log are shared state, so
 * repeated attempts must clear them or allow for what earlier ones left.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/resources/resources.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"
#include "services_fixture.hpp"
#include "support/temp_dir.hpp"

using namespace pomeru;

namespace {

class DeploymentTest : public services_test::ServicesTest {};

TEST_F(DeploymentTest, FieldsAreReadByName) {
    const nlohmann::json file = {{"getOnlineDataId", "qgame_0123"},
                                 {"companyName", "Maker"},
                                 {"isVertical", false},
                                 {"pomeru_iosGameVersion", 7},
                                 {"wxSpotId", "adunit-1"}};
    EXPECT_TRUE(applyDeployment(&file, "deployment.json"));
    EXPECT_EQ(PomeruSDK_ConfigData::getOnlineDataId, "qgame_0123");
    EXPECT_EQ(PomeruSDK_ConfigData::companyName, "Maker");
    EXPECT_FALSE(PomeruSDK_ConfigData::isVertical);
    EXPECT_EQ(PomeruSDK_ConfigData::pomeru_iosGameVersion, 7);
    EXPECT_EQ(PomeruSDK_ConfigData::wxSpotId, "adunit-1");
    EXPECT_TRUE(PomeruSDK_ConfigData::umidIsBaseNormal) << "fields the file leaves out keep their defaults";
}

TEST_F(DeploymentTest, BadValuesNameTheFileAndFieldAndKeepTheDefault) {
    struct Case {
        const char* name;
        nlohmann::json file;
        const char* error;
    };
    // The 2.5 and 1LL << 40 cases cover two ways a number can miss the same rule: one has a
    // fraction, the other is whole but, at 1099511627776, far above the 32-bit maximum of
    // 2147483647.
    const Case cases[] = {
        {"text for a boolean", {{"isVertical", "no"}}, "'d.json': field 'isVertical' must be a boolean"},
        {"number for text", {{"companyName", 3}}, "'d.json': field 'companyName' must be text"},
        {"fraction for an integer",
         {{"pomeru_AgeAppropriate", 2.5}},
         "'d.json': field 'pomeru_AgeAppropriate' must be a 32-bit integer"},
        {"too large", {{"pomeru_wxGameVersion", 1LL << 40}}, "field 'pomeru_wxGameVersion' must be a 32-bit integer"},
        {"unknown field", {{"goHomeFun", "x"}}, "'d.json': unknown field 'goHomeFun'"},
        {"no object", nlohmann::json::array({1, 2}), "'d.json' missing or not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets are needed in each round: a value or message left by the previous case could
        // otherwise satisfy this one's checks.
        PomeruSDK_ConfigData::Reset();
        platform::log::clearRecent();
        EXPECT_FALSE(applyDeployment(&c.file, "d.json"));
        EXPECT_TRUE(logged(c.error));
        EXPECT_TRUE(PomeruSDK_ConfigData::isVertical);
        EXPECT_EQ(PomeruSDK_ConfigData::companyName, "");
        EXPECT_EQ(PomeruSDK_ConfigData::pomeru_AgeAppropriate, -1);
        EXPECT_EQ(PomeruSDK_ConfigData::pomeru_wxGameVersion, 1);
    }
}

TEST_F(DeploymentTest, MissingOrMalformedFilesKeepEveryDefault) {
    testing_support::TempDir dir;
    dir.write("broken.json", "{\"companyName\": ");
    dir.write("good.json", R"({"companyName": "Maker", "isVertical": 1})");
    platform::Resources resources({dir.path()});

    EXPECT_FALSE(loadDeployment(resources, dir.path() / "absent.json"));
    EXPECT_TRUE(logged("absent.json' missing or not a JSON object"));
    EXPECT_FALSE(loadDeployment(resources, dir.path() / "broken.json"));
    EXPECT_TRUE(logged("broken.json' missing or not a JSON object"));
    EXPECT_TRUE(logged("broken.json' is not usable JSON: line 1, column")) << "the parser says where";
    EXPECT_EQ(PomeruSDK_ConfigData::companyName, "");
    // Nested beyond any real file: refused by the depth limit before anything walks it.
    dir.write("deep.json", std::string(100'000, '[') + std::string(100'000, ']'));
    // The first 64 opening brackets are within the limit, so the refusal comes at the 65th, which
    // is column 65.
    EXPECT_FALSE(loadDeployment(resources, dir.path() / "deep.json"));
    EXPECT_TRUE(logged("deep.json' is not usable JSON: line 1, column 65: nested deeper than 64 levels"));

    EXPECT_FALSE(loadDeployment(resources, dir.path() / "good.json")) << "one field refused";
    // Fields are taken one by one: the good name is stored although the call returned false, so
    // false does not mean that nothing changed.
    EXPECT_EQ(PomeruSDK_ConfigData::companyName, "Maker");
    // True is the default, and a 1 converted to a boolean would look the same; the false result
    // above is what shows the refusal.
    EXPECT_TRUE(PomeruSDK_ConfigData::isVertical);

    // With nullopt the caller names no path and the settings are sought under the resource root,
    // here the temporary directory.
    EXPECT_FALSE(loadDeployment(resources, std::nullopt)) << "this asset root has no shipped settings";
    EXPECT_TRUE(logged("'PomeruSDK/Config/deployment' missing"));
}

TEST_F(DeploymentTest, TheShippedSettingsHoldNoKeyOrId) {
    platform::Resources resources({ZINTAR_ASSETS_DIR});
    // The result has to be true for the checks below to mean anything, since a failed load would
    // leave the defaults in place.
    EXPECT_TRUE(loadDeployment(resources, std::nullopt));
    EXPECT_EQ(PomeruSDK_ConfigData::getOnlineDataId, "");
    EXPECT_EQ(PomeruSDK_ConfigData::companyName, "");
    EXPECT_EQ(PomeruSDK_ConfigData::appStoreID, "");
    EXPECT_EQ(PomeruSDK_ConfigData::wxAppID, "");
    EXPECT_EQ(PomeruSDK_ConfigData::wxBannerId, "");
}

} // namespace
