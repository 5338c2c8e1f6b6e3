/*
 * Checks how the game manager turns a ladder number such as "r13" into a colour, a scale, a decal
 * atlas and a texture offset, and how it moves an object tree to another layer. The fixture writes
 * a small config, starts a model and a controller on one object and then clears the log, so that a
 * test can count the error lines of its own calls. One test outside the fixture compares the
 * shipped texture recipe with the manager's grid constants, because atlases drawn to another grid
 * would put wrong numbers on the blocks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "board/Zintar_GameManager.hpp"
#include "config_fixture.hpp"
#include "platform/scene/layers.hpp"

using namespace platform;
using namespace zintar;

namespace {

// A controller beside a model with a 40-rung ladder ("r0" … "r39") and 10 colours (#000000, #010000, …).
class GameManagerTest : public board_test::ConfigTest {
protected:
    // The config has to be on disk before runStarts, after which the model must be valid. A failed
    // assertion here makes gtest skip the test body, so no test runs on an invalid model.
    void SetUp() override {
        ConfigTest::SetUp();
        dir_.write("Zintar/Data/gameConfig.json", board_test::configJson(40, 10).dump());
        SceneObject& object = world_.createObject("GameManager");
        model_ = &object.addComponent<Zintar_GameManagerModel>();
        manager_ = &object.addComponent<Zintar_GameManager>();
        world_.runStarts();
        ASSERT_TRUE(model_->IsValid()) << model_->ErrorText();
        log::clearRecent();
    }

    Zintar_GameManagerModel* model_ = nullptr;
    Zintar_GameManager* manager_ = nullptr;
};

TEST_F(GameManagerTest, IsTheInstanceWhileItsObjectLives) {
    EXPECT_EQ(Zintar_GameManager::Instance, manager_);
    EXPECT_EQ(manager_->GameManagerModel(), model_);
    manager_->object().destroy();
    world_.processDestroys();
    EXPECT_EQ(Zintar_GameManager::Instance, nullptr);
}

// The colour index is the ladder index modulo the 10 colours: 13 % 10 = 3 gives #030000 and 39 %
// 10 = 9 gives #090000.
TEST_F(GameManagerTest, ColoursRepeatAlongTheLadder) {
    EXPECT_EQ(manager_->GetColor("r0"), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(manager_->GetColor("r13"), (Color32{3, 0, 0, 255}));
    EXPECT_EQ(manager_->GetColor("r39"), (Color32{9, 0, 0, 255}));
    EXPECT_TRUE(errorLines().empty());
}

// Both values fit a linear step of 0.075 per rung: 1.1 + 9 × 0.075 = 1.775.
TEST_F(GameManagerTest, ScaleGrowsByRung) {
    EXPECT_FLOAT_EQ(manager_->GetScale(0), 1.1f);
    EXPECT_FLOAT_EQ(manager_->GetScale(9), 1.775f);
}

TEST_F(GameManagerTest, LoadsTwentySixDecalAtlases) {
    ASSERT_EQ(manager_->playerTextureDic.size(), 26u);
    EXPECT_EQ(manager_->playerTextureDic.at(1), "Zintar/Textures/decal_num_1");
    EXPECT_EQ(manager_->playerTextureDic.at(26), "Zintar/Textures/decal_num_26");
}

// The atlases are generated from the ladder by the asset generator; its recipe must keep to the grid read here.
TEST(DecalAtlasRecipe, MatchesTheGridAndReadsTheShippedLadder) {
    std::ifstream in(std::string(ZINTAR_ASSETS_DIR) + "/Zintar/Data/textures.json");
    // With exceptions turned off, a missing or malformed file yields a discarded value, which
    // fails the is_object check instead of throwing.
    auto textures = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(textures.is_object());
    const nlohmann::json* recipe = nullptr;
    // recipe points into textures, which outlives it. If the "textures" key is absent, operator[]
    // adds a null that loops zero times, so recipe stays null and the assertion below reports it.
    for (const auto& t : textures["textures"])
        if (t.value("path", "") == std::string(Zintar_GameManager::kDecalAtlasPath) + "{page}") recipe = &t;
    ASSERT_NE(recipe, nullptr) << "no decal atlas series in textures.json";
    EXPECT_EQ(recipe->value("pages", 0), Zintar_GameManager::kDecalAtlasCount);
    EXPECT_EQ(recipe->value("columns", 0), Zintar_GameManager::kDecalColumns);
    EXPECT_EQ(recipe->value("rows", 0), Zintar_GameManager::kDecalRows);
    EXPECT_EQ(recipe->value("ladderFile", ""), "gameConfig.json");
    EXPECT_EQ(recipe->value("ladderKey", ""), "scoreData");
}

struct DecalCase {
    const char* num;
    const char* atlas;
    Vec2 offset;
};

class Decal : public GameManagerTest, public ::testing::WithParamInterface<DecalCase> {};

TEST_P(Decal, PicksTheAtlasAndCellOfTheLadderIndex) {
    const auto& c = GetParam();
    EXPECT_EQ(manager_->GetModelTexOffset(c.num), c.offset);
    Material material;
    material.textureTiling = {0.25f, 0.125f};
    manager_->SetModelTextureNum(material, c.num);
    EXPECT_EQ(material.texture, c.atlas);
    EXPECT_EQ(material.textureOffset, c.offset);
    // The tiling belongs to the block's template.
    EXPECT_EQ(material.textureTiling, (Vec2{0.25f, 0.125f}));
}

// An atlas holds 32 cells, 4 across and 8 down, filled row by row from the top, while offsets
// count from the bottom. Index 5 is column 1, row 1: x = 1 × 0.25, y = 1 − 2 / 8 = 0.75. Index 31
// is the last cell of atlas 1, 32 the first of atlas 2, and 37 repeats the cell of 5 there.
INSTANTIATE_TEST_SUITE_P(GameManager, Decal,
                         ::testing::Values(DecalCase{"r0", "Zintar/Textures/decal_num_1", {0.0f, 0.875f}},
                                           DecalCase{"r5", "Zintar/Textures/decal_num_1", {0.25f, 0.75f}},
                                           DecalCase{"r31", "Zintar/Textures/decal_num_1", {0.75f, 0.0f}},
                                           DecalCase{"r32", "Zintar/Textures/decal_num_2", {0.0f, 0.875f}},
                                           DecalCase{"r37", "Zintar/Textures/decal_num_2", {0.25f, 0.75f}}));

TEST_F(GameManagerTest, ANumberOffTheLadderGetsFallbacksAndAnErrorLine) {
    EXPECT_EQ(manager_->GetColor("black"), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(manager_->GetModelTexOffset("black"), (Vec2{0, 0}));
    EXPECT_EQ(manager_->GetTexture("black"), "");
    Material material;
    // Non-default start values show that SetModelTextureNum leaves the material alone, instead of
    // writing the empty path and zero offset that the lookups above return.
    material.texture = "Zintar/Textures/decal_num_3";
    material.textureOffset = {0.5f, 0.5f};
    manager_->SetModelTextureNum(material, "black");
    EXPECT_EQ(material.texture, "Zintar/Textures/decal_num_3");
    EXPECT_EQ(material.textureOffset, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(errorLines().size(), 4u);
}

// "r3" is on the ladder, so only the empty list can fail here; wrapping the index by a size of
// zero would be a division by zero.
TEST_F(GameManagerTest, AnEmptyColourListGivesWhiteAndAnErrorLine) {
    model_->colorList.clear();
    EXPECT_EQ(manager_->GetColor("r3"), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(errorLines().size(), 1u);
}

// A tree three levels deep plus an unrelated object. The child starts on layer 9 and the deepest
// node is inactive, so a change of the whole subtree must overwrite an earlier layer and reach
// inactive objects too.
class ChangeLayerTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        world_.layers().define(8, "Min");
        world_.layers().define(9, "EnvPoint");
        root_ = &world_.createObject("Block");
        child_ = &world_.createObject("Body", root_);
        grandChild_ = &world_.createObject("Decal", child_);
        grandChild_->setActive(false);
        other_ = &world_.createObject("Other");
        child_->setLayer(9);
    }
    void TearDown() override { GameManagerTest::TearDown(); }
    std::vector<int> layers() const { return {root_->layer(), child_->layer(), grandChild_->layer(), other_->layer()}; }

    SceneObject* root_ = nullptr;
    SceneObject* child_ = nullptr;
    SceneObject* grandChild_ = nullptr;
    SceneObject* other_ = nullptr;
};

TEST_F(ChangeLayerTest, AnUnknownLayerChangesNothing) {
    manager_->ChangeLayer(*root_, "NoSuchLayer");
    EXPECT_EQ(layers(), (std::vector<int>{0, 9, 0, 0}));
    auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Layer中不存在,请手动添加LayerName");
}

TEST_F(ChangeLayerTest, AKnownLayerCoversTheWholeSubtree) {
    manager_->ChangeLayer(*root_, "Min");
    EXPECT_EQ(layers(), (std::vector<int>{8, 8, 8, 0}));
}

} // namespace
