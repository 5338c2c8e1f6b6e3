/*
 * Runs the whole application without a window and follows the game manager from start-up through
 * the target screen, the opening drop, shooting, the next level and the return of a saved board.
 * Most tests use a small scene and a ladder of texts "r0", "r1" and so on, written to a temporary
 * folder, so that a block's number can be read back as its ladder index. start writes these files
 * and calls launch, which seeds the store, starts the application and fetches the manager; a test
 * may touch the manager only after that. Time passes only through frames and seconds, which lets a
 * test look at a state between two steps.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_Magnetic.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/Zintar_UserHandle.hpp"
#include "board/board_components.hpp"
#include "config_fixture.hpp"
#include "platform/anim/anim_components.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/app/application.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/world_text.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "screens/Zintar_ShowModel.hpp"
#include "screens/game_assembly.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace zintar;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The play scene's objects that the controller finds, with nine drop points on a circle of radius 4.
json flowScene() {
    // 0.698 radians is about 40 degrees, so nine steps close the circle. Point 1 lies near (3.06,
    // 0, 2.57), and neighbours are about 2.7 apart, enough to tell their blocks apart by position.
    json drops = json::array();
    for (int i = 0; i < 9; ++i) {
        const float angle = static_cast<float>(i) * 0.698f;
        drops.push_back({{"name", "p" + std::to_string(i)},
                         {"transform", {{"position", {4.0f * std::cos(angle), 0.0f, 4.0f * std::sin(angle)}}}}});
    }
    // The panel starts inactive, so a test that finds it active knows that the manager opened it.
    // The extra pair of braces around a single child matters: without it the JSON library would
    // read the name and value pairs as one object instead of a list holding one object.
    json target = {{"name", "TargetPanel"},
                   {"active", false},
                   {"children",
                    {{{"name", "BG"},
                      {"children",
                       {{{"name", "ConfirmButton"}, {"components", {{{"type", "Button"}}}}},
                        {{"name", "TargetModel"}, {"components", {{{"type", "Zintar_ShowModel"}}}}},
                        {{"name", "NumText"}, {"components", {{{"type", "Text"}}}}}}}}}}};
    // The flag is parked at height -10 and flagB at 1.3. The opening drop must bring them to 0 and
    // 4.7, so the start values have to differ from those or the movement would go unchecked.
    json flag = {{"name", "Flag"},
                 {"active", false},
                 {"transform", {{"position", {3, -10, 0}}}},
                 {"children",
                  {{{"name", "flagB"},
                    {"transform", {{"position", {0, 1.3, 0}}, {"rotation", {0, 90, 0}}}},
                    {"children",
                     {{{"name", "Canvas"},
                       {"children", {{{"name", "FlagText"}, {"components", {{{"type", "WorldText"}}}}}}}}}}}}}};
    // Names and nesting must match the paths that the tests look up, such as
    // "Canvas/BG/TargetPanel" or "Env/ChangeLayer/Flag". The manager's plane and holePlane entries
    // refer to the scene objects of the same names further down, so renaming one means renaming
    // both.
    return {{"name", "Flow"},
            {"children",
             {{{"name", "GameManager"},
               {"components",
                {{{"type", "Zintar_GameManagerModel"}},
                 {{"type", "Zintar_GameManager"}, {"plane", "plane"}, {"holePlane", "holePlane"}},
                 {{"type", "Zintar_UserHandle"}},
                 {{"type", "Zintar_DataSaveAndLoad"}}}}},
              {{"name", "Magnetic"}, {"components", {{{"type", "Zintar_Magnetic"}}}}},
              {{"name", "MusicManager"}, {"components", {{{"type", "Zintar_MusicManager"}}}}},
              {{"name", "Env"},
               {"children",
                {{{"name", "ShootPoint"}, {"transform", {{"position", {0, 0.6, -12}}}}},
                 {{"name", "ChangeLayer"}, {"children", {flag}}}}}},
              {{"name", "Center"}, {"children", {{{"name", "PlayArea"}}}}},
              {{"name", "DropPoint"}, {"children", drops}},
              {{"name", "plane"}},
              {{"name", "holePlane"}, {"components", {{{"type", "Animator"}}}}},
              {{"name", "Canvas"}, {"children", {{{"name", "BG"}, {"children", {target}}}}}}}}};
}

// The application on a scene of the controller's objects, with the project's block templates and a ladder of
// `rungs` texts "r0" … in an asset folder of its own.
class GameManagerFlowTest : public ::testing::Test {
protected:
    void start(int rungs = 40, const std::string& savedBoard = "") {
        assets_.write("Zintar/Data/gameConfig.json", board_test::configJson(rungs, 10).dump());
        assets_.write("Scenes/Flow.json", flowScene().dump());
        // The temporary folder stands before the project's assets, so that the configuration
        // written above is the one used, while the block templates still come from the project.
        launch("Flow", {assets_.path(), ZINTAR_ASSETS_DIR}, savedBoard);
    }

    // Returns void because GoogleTest's ASSERT macros can be used only in such functions. An empty
    // savedBoard leaves the key out of the store altogether, which is how a first start looks.
    void launch(const std::string& scene, std::vector<std::filesystem::path> roots, const std::string& savedBoard) {
        AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.scene = scene;
        options.assetRoots = std::move(roots);
        auto store = std::make_unique<MemoryStore>();
        // The board has to be in the store before the application starts, since the manager
        // decides during start-up whether to restore it or to show the target screen.
        if (!savedBoard.empty()) store->setString("Zintar_GameData", savedBoard);
        EngineParts parts = gameParts();
        parts.store = std::move(store);
        parts.host = std::make_unique<ScriptedHost>();
        app_ = assembleApplication(options, std::move(parts));
        // Cleared between assembling and starting: errorLines then covers the start itself, where
        // a bad configuration or saved board is reported, but nothing from an earlier launch in
        // the same test.
        log::clearRecent();
        ASSERT_TRUE(app_->start());
        frames(1);
        // Fetched anew on every launch, because a second launch replaces the application and with
        // it the manager the old pointer referred to.
        manager_ = Zintar_GameManager::Instance;
        ASSERT_NE(manager_, nullptr);
        // These follow where the layouts put the blocks: the magnet keeps them flat but does not pull.
        if (Zintar_Magnetic::Instance) Zintar_Magnetic::Instance->m_Force = 0;
    }

    // The application goes first, while the fixture and its temporary asset folder still exist.
    void TearDown() override { app_.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(kFrame);
    }
    // The cast drops the fraction and one frame is added, so the wait does not fall short: 0.99 s
    // is 59.4 frames, cut to 59, and 60 are run.
    void seconds(float s) { frames(static_cast<int>(s / kFrame) + 1); }

    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    SceneObject& targetPanel() const { return *find("Canvas/BG/TargetPanel"); }
    // Fires the button's handler directly, so no pointer input or layout is needed. The handler's
    // work is done when the call returns, and checks that follow without a frame in between see
    // that first state.
    void confirm() const { find("Canvas/BG/TargetPanel/BG/ConfirmButton")->getComponent<Button>()->onClick.invoke(); }

    // References whose block is gone are skipped, so the result can be shorter than the manager's
    // list. The pointers are plain ones: take a new list after frames in which blocks may have
    // been destroyed.
    std::vector<Zintar_CenterBlockController*> blocks() const {
        std::vector<Zintar_CenterBlockController*> live;
        for (const auto& ref : manager_->centerBlockList) {
            if (ref) live.push_back(ref.get());
        }
        return live;
    }
    static std::string rung(int index) { return "r" + std::to_string(index); }
    // "r12" gives 12; texts such as "black" and "target" do not start with "r" and give -1, which
    // fails the lower bounds in the tests. It fits the test ladder, not the shipped one.
    static int rungOf(const std::string& num) { return num.starts_with("r") ? std::stoi(num.substr(1)) : -1; }

    static std::vector<std::string> errorLines() {
        std::vector<std::string> lines;
        for (const auto& line : log::recent(256)) {
            if (line.level == log::Level::Error) lines.push_back(line.text);
        }
        return lines;
    }

    testing_support::TempDir assets_;
    std::unique_ptr<Application> app_;
    Zintar_GameManager* manager_ = nullptr;
};

// The shipped play scene, configuration and templates.
TEST_F(GameManagerFlowTest, ThePlaySceneStartsAndDropsItsOpeningLayout) {
    launch("Zintar_Game", {ZINTAR_ASSETS_DIR}, "");
    const std::string fifth = manager_->GameManagerModel()->NumList().at(4);
    EXPECT_TRUE(targetPanel().activeSelf());
    EXPECT_EQ(manager_->targetScore, fifth);
    EXPECT_EQ(find("Canvas/BG/TargetPanel/BG/TargetModel")->getComponent<Zintar_ShowModel>()->mNum, fifth);
    confirm();
    EXPECT_TRUE(targetPanel().activeSelf()) << "it shrinks away";
    // Here the panel closes with an animation, so it is still active right after the click. The
    // small scene gives its panel no animation component, and there it is gone at once. Together
    // with the next wait, 1.5 s pass before the layout is counted.
    seconds(0.35f);
    EXPECT_FALSE(targetPanel().activeSelf());
    seconds(1.15f);
    EXPECT_GE(blocks().size(), 4u);
    EXPECT_LE(blocks().size(), 5u);
    EXPECT_NE(manager_->ShootBlockCtr(), nullptr);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// Target index, target text, the number on the panel and the number on the shown model must agree,
// because the manager sets them separately and the player sees just the last two.
TEST_F(GameManagerFlowTest, FirstStartShowsTheTargetScreenAtLadderIndexFour) {
    start();
    EXPECT_TRUE(targetPanel().activeSelf());
    EXPECT_EQ(manager_->targetIndex, 4);
    EXPECT_EQ(manager_->targetScore, rung(4));
    EXPECT_TRUE(manager_->isBeginNewGame);
    EXPECT_EQ(find("Canvas/BG/TargetPanel/BG/NumText")->getComponent<Text>()->text(), rung(4));
    EXPECT_EQ(find("Canvas/BG/TargetPanel/BG/TargetModel")->getComponent<Zintar_ShowModel>()->mNum, rung(4));
    // Nothing is built before the confirmation.
    EXPECT_TRUE(manager_->centerBlockList.empty());
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
    EXPECT_EQ(find("Center/PlayArea")->childCount(), 0u);
    EXPECT_TRUE(errorLines().empty());
}

// Checks the drop in two stages: the state inside the confirming call, where one block exists and
// merging and the magnet are off, and the state 1.5 s later, when the layout has landed and both
// are on. With target 4 the lowest rung is 0, so the scale index equals the ladder index.
TEST_F(GameManagerFlowTest, ConfirmingDropsTheOpeningLayoutFromHeightTwenty) {
    start();
    confirm();
    EXPECT_FALSE(targetPanel().activeSelf());
    EXPECT_TRUE(find("GameManager")->getComponent<Zintar_UserHandle>()->isOpenCheck);
    EXPECT_FALSE(find("holePlane")->activeSelf());
    EXPECT_FALSE(Zintar_Magnetic::Instance->isMagnetci);
    // The first block is made at once, up at the drop height and not yet mergeable.
    ASSERT_EQ(blocks().size(), 1u);
    EXPECT_FLOAT_EQ(blocks()[0]->transform().position().y, Zintar_GameManager::kDropHeight);
    EXPECT_FALSE(blocks()[0]->canMerge);
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    const std::string shootNum =
        manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>()->MNUm();
    EXPECT_GE(rungOf(shootNum), 0);
    EXPECT_LE(rungOf(shootNum), 2);

    seconds(1.5f);
    const auto layout = blocks();
    ASSERT_GE(layout.size(), 4u);
    ASSERT_LE(layout.size(), 5u);
    std::set<std::pair<int, int>> spots;
    for (auto* block : layout) {
        const int index = rungOf(block->MNUm());
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 2);
        EXPECT_EQ(block->MScale(), index);
        EXPECT_TRUE(block->canMerge);
        EXPECT_TRUE(block->canCheckStay);
        const Vec3 p = block->transform().position();
        // A block at rest on the floor has its centre at half its height, so a block scaled to 1.2
        // would stand at y = 0.6.
        EXPECT_NEAR(p.y, block->transform().localScale().y * 0.5f, 0.05f) << block->MNUm();
        // Positions are rounded to tenths, which absorbs slight drift after landing. Drop points
        // lie much further apart than that, so two equal pairs would mean two blocks on one point.
        spots.insert({static_cast<int>(std::lround(p.x * 10)), static_cast<int>(std::lround(p.z * 10))});
    }
    EXPECT_EQ(spots.size(), layout.size()) << "each block lands on a drop point of its own";
    EXPECT_TRUE(manager_->posList.empty());
    EXPECT_TRUE(Zintar_Magnetic::Instance->isMagnetci);
    EXPECT_TRUE(manager_->canCreateBaoXiang);
    EXPECT_EQ(find("Env/ChangeLayer/Flag/flagB/Canvas/FlagText")->getComponent<WorldText>()->text(), rung(4));
    EXPECT_TRUE(find("Env/ChangeLayer/Flag")->activeSelf());
    EXPECT_NEAR(find("Env/ChangeLayer/Flag")->transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(find("Env/ChangeLayer/Flag/flagB")->transform().localPosition().y, 4.7f, 1e-3f);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(GameManagerFlowTest, AHighTargetDrawsFromTheFourRungsAboveTheLowest) {
    start();
    // Has to come before the confirmation, which picks the numbers of the first block and the
    // shoot block at once. Target 12 makes rung 3 the lowest, so draws run from 3 to 6 and the
    // scale index counts from there: rung 5 gets index 2.
    manager_->SetTargetIndexByNewGame(12);
    confirm();
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    const int shootRung =
        rungOf(manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>()->MNUm());
    EXPECT_GE(shootRung, 3);
    EXPECT_LE(shootRung, 6);
    seconds(1.5f);
    const auto layout = blocks();
    ASSERT_GE(layout.size(), 8u);
    ASSERT_LE(layout.size(), 9u);
    for (auto* block : layout) {
        const int index = rungOf(block->MNUm());
        EXPECT_GE(index, 3);
        EXPECT_LE(index, 6);
        EXPECT_EQ(block->MScale(), index - 3);
        EXPECT_NEAR(block->transform().localScale().x, manager_->GetScale(index - 3), 1e-4f);
    }
}

TEST_F(GameManagerFlowTest, EverySixteenthShootBlockIsBlack) {
    start();
    confirm();
    std::vector<std::string> numbers;
    // 33 shots take in two black blocks, the 16th and the 32nd, and the ordinary one that follows
    // each. The number is read before firing, because the shot hands the block over to the board.
    for (int shot = 0; shot < 33; ++shot) {
        Zintar_ShootBlockController* shooter = manager_->ShootBlockCtr();
        ASSERT_NE(shooter, nullptr);
        numbers.push_back(shooter->object().getComponent<Zintar_CenterBlockController>()->MNUm());
        // Called without waiting for canShoot, so the 33 shots need one frame each. That frame is
        // enough for the next shoot block to exist.
        manager_->ShootBlock();
        EXPECT_FALSE(manager_->canShoot);
        frames(1);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // i counts from 0, so i = 15 is the 16th block: 15 + 1 = 16 leaves no remainder.
        const bool black = (i + 1) % 16 == 0;
        EXPECT_EQ(numbers[i] == "black", black) << "shoot block " << i + 1 << " is " << numbers[i];
    }
    // Fired blocks join the board under the play area.
    int fired = 0;
    for (auto* block : blocks()) fired += block->object().parent() == find("Center/PlayArea") ? 1 : 0;
    // Equal counts mean that no listed block has another parent, which covers the opening layout
    // as well as the fired ones.
    EXPECT_EQ(fired, static_cast<int>(blocks().size()));
}

TEST_F(GameManagerFlowTest, TheShootBlockEnablesShootingWhenItHasAppeared) {
    start();
    confirm();
    manager_->ShootBlock();
    EXPECT_FALSE(manager_->canShoot);
    // Shooting is switched back on by the new block's appearance, not by the shot, so time has to
    // pass first.
    seconds(2.0f);
    EXPECT_TRUE(manager_->canShoot);
    EXPECT_NE(manager_->ShootBlockCtr(), nullptr);
}

TEST_F(GameManagerFlowTest, SetBlockMergeTrueReArmsTheStayCheck) {
    start();
    confirm();
    seconds(1.5f);
    ASSERT_FALSE(blocks().empty());
    // The landed layout has this flag set, so it is cleared by hand first. Otherwise the test
    // could not tell whether SetBlockMerge(true) sets it or merely leaves it alone.
    for (auto* block : blocks()) block->canCheckStay = false;
    manager_->SetBlockMerge(false);
    for (auto* block : blocks()) {
        EXPECT_FALSE(block->canMerge);
        EXPECT_FALSE(block->canCheckStay);
    }
    manager_->SetBlockMerge(true);
    for (auto* block : blocks()) {
        EXPECT_TRUE(block->canMerge);
        EXPECT_TRUE(block->canCheckStay);
    }
}

TEST_F(GameManagerFlowTest, NextLevelClearsBlackTargetAndLowBlocksAndReDropsTheRest) {
    start();
    confirm();
    seconds(1.5f);
    auto layout = blocks();
    ASSERT_GE(layout.size(), 4u);
    // A board as a level clear leaves it: a black block, the hidden target block, one below the next lowest
    // rung (target 11 -> lowest rung 2) and survivors.
    layout[0]->SetMNUm("black");
    layout[1]->SetMNUm("target");
    layout[2]->SetMNUm(rung(1));
    // The layout has at least four blocks, so at least one survivor remains after the three that
    // are to be removed.
    std::vector<Zintar_CenterBlockController*> survivors(layout.begin() + 3, layout.end());
    std::vector<Vec3> before;
    for (auto* block : survivors) {
        // With rung 2 as the new lowest, rung 5 is sized by index 5 - 2 = 3, while the stored
        // index stays 5. The two differ on purpose, so that the checks can tell which one was used
        // for the size.
        block->SetMNUm(rung(5));
        block->mScale = 5;
        before.push_back(block->transform().position());
    }
    manager_->targetIndex = 11;
    manager_->targetScore = rung(11);
    // Makes the click take the path that keeps the board; when the flag is true the click drops a
    // new opening layout.
    manager_->isBeginNewGame = false;
    // Shown first, so that the later check proves the click hides it.
    find("holePlane")->setActive(true);
    manager_->TargetPanelClick();

    // Compares pointers and order: the same blocks must be kept, not replaced by new ones with
    // equal numbers.
    ASSERT_EQ(blocks(), survivors);
    // The removed objects are marked but still there until a frame runs. These checks must
    // therefore stay ahead of the wait below, and the three pointers must not be used after it.
    EXPECT_TRUE(layout[0]->object().isDestroying());
    EXPECT_TRUE(layout[1]->object().isDestroying());
    EXPECT_TRUE(layout[2]->object().isDestroying());
    EXPECT_FALSE(find("holePlane")->activeSelf());
    // The first survivor is put up at once, at its own x and z, sized for its rung above the new lowest one.
    EXPECT_FLOAT_EQ(survivors[0]->transform().position().y, Zintar_GameManager::kDropHeight);
    EXPECT_NEAR(survivors[0]->transform().localScale().x, manager_->GetScale(3), 1e-4f);
    EXPECT_EQ(survivors[0]->MScale(), 5) << "the stored scale index is kept";

    seconds(1.5f);
    for (std::size_t i = 0; i < survivors.size(); ++i) {
        const Vec3 p = survivors[i]->transform().position();
        EXPECT_NEAR(p.x, before[i].x, 0.05f);
        EXPECT_NEAR(p.z, before[i].z, 0.05f);
        EXPECT_NEAR(p.y, manager_->GetScale(3) * 0.5f, 0.05f);
        EXPECT_TRUE(survivors[i]->canMerge);
    }
    EXPECT_EQ(find("Env/ChangeLayer/Flag/flagB/Canvas/FlagText")->getComponent<WorldText>()->text(), rung(11));
    EXPECT_TRUE(manager_->canCreateBaoXiang);
}

TEST_F(GameManagerFlowTest, AConfigurationTooShortRefusesTheBoard) {
    // Five rungs, r0 to r4, do contain the first target at index 4, yet the board is refused: the
    // configuration as a whole counts as too short, whatever the first target needs.
    start(5);
    const auto errors = errorLines();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("no board is started") != std::string::npos; }));
    EXPECT_FALSE(targetPanel().activeSelf());
    EXPECT_EQ(manager_->ShootBlockCtr(), nullptr);
}

TEST_F(GameManagerFlowTest, ATargetBeyondTheLadderIsRefused) {
    start(40);
    log::clearRecent();
    // Indexes count from 0, so a ladder of 40 ends at 39 and index 40 would need 41 rungs. The
    // refused call must leave the earlier target in place.
    manager_->SetTargetIndexByNewGame(40);
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("target index 40 needs 41 rungs and the ladder has 40"), std::string::npos);
    EXPECT_EQ(manager_->targetIndex, 4);
}

// A board at target 6 with a block below it, one equal to it and the shoot block.
json savedBoard() {
    // Positions are stored as text, the other numbers as numbers. The record with Type 1 comes
    // back as the shoot block, those with Type 0 as board blocks. The height of 9 is deliberately
    // not where a block would rest, which shows whether the saved height is used.
    return {
        {"TargetIndex", 6},
        {"BaoXiangIndex", 2},
        {"TongGuanNum", 3},
        {"ModeData",
         {{{"PosX", "1.5"}, {"PosY", "9"}, {"PosZ", "-2"}, {"Num", "r2"}, {"ScaleIndex", 2}, {"Type", 0}},
          {{"PosX", "-3"}, {"PosY", "9"}, {"PosZ", "0.625"}, {"Num", "r6"}, {"ScaleIndex", 6}, {"Type", 0}},
          {{"PosX", "0.25"}, {"PosY", "0.6"}, {"PosZ", "-12"}, {"Num", "r1"}, {"ScaleIndex", 1}, {"Type", 1}}}},
        {"CoinData", json::array()},
        {"BaoXiangData", json::array()},
    };
}

TEST_F(GameManagerFlowTest, ASavedBoardIsRebuiltWithoutItsTargetBlocks) {
    start(40, savedBoard().dump());
    EXPECT_FALSE(targetPanel().activeSelf()) << "a restored board shows no target screen";
    EXPECT_EQ(manager_->targetIndex, 6);
    EXPECT_EQ(manager_->targetScore, rung(6));
    EXPECT_EQ(manager_->baoXiangIndex, 2);
    EXPECT_EQ(manager_->tongGuanNum, 3);
    ASSERT_EQ(blocks().size(), 1u) << "the block equal to the target is dropped";
    const Vec3 p = blocks()[0]->transform().position();
    EXPECT_NEAR(p.x, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    // The saved height of 9 is ignored: the block is put on the floor at half its size, while x
    // and z are taken from the record.
    EXPECT_NEAR(p.y, manager_->GetScale(2) * 0.5f, 1e-3f);
    EXPECT_TRUE(blocks()[0]->canMerge);
    ASSERT_NE(manager_->ShootBlockCtr(), nullptr);
    Transform& shooter = manager_->ShootBlockCtr()->transform();
    EXPECT_NEAR(shooter.position().x, 0.25f, 1e-4f);
    EXPECT_EQ(manager_->ShootBlockCtr()->object().getComponent<Zintar_CenterBlockController>()->MNUm(), rung(1));
    EXPECT_FALSE(manager_->canShoot) << "the restored shoot block appears first";
    EXPECT_TRUE(manager_->canCreateBaoXiang) << "no chest was saved";
}

TEST_F(GameManagerFlowTest, AnUnreadableSavedBoardStartsFresh) {
    // This is valid JSON, but it has nothing except a target. The target must come out as 4 and
    // not 3, so nothing is taken over from a board that is refused.
    start(40, "{\"TargetIndex\": 3}");
    EXPECT_TRUE(targetPanel().activeSelf());
    EXPECT_EQ(manager_->targetIndex, 4);
}

// Numbers a game never stores are damage: the board starts fresh, and the error line names the field. A target
// index of 2147483647 used to overflow while being reported, a huge scale index made blocks of scale -1.6e8.
TEST_F(GameManagerFlowTest, ASavedBoardWithNumbersOutOfBoundsStartsFreshNamingTheField) {
    using Ptr = json::json_pointer;
    // The value is a json because the cases need ints, a number beyond int and a fraction, and
    // each must reach the saved text unconverted.
    struct Case {
        const char* name;
        Ptr at;
        json value;
        const char* expected;
    };
    // 4294967297 is 2^32 + 1 and would pass as target 1 if it were cut to 32 bits before the
    // check. Each expected text starts with the field's path, list index included, so a message
    // about the wrong record fails the case.
    const Case cases[] = {
        {"target at int's end", Ptr("/TargetIndex"), 2147483647, "'TargetIndex' the number 2147483647 must be"},
        {"negative target", Ptr("/TargetIndex"), -1, "'TargetIndex' the number -1 must be"},
        {"target beyond int", Ptr("/TargetIndex"), 4294967297LL, "'TargetIndex' the number 4294967297 must be"},
        {"huge scale index", Ptr("/ModeData/0/ScaleIndex"), 2147483647, "'ModeData[0].ScaleIndex' the number"},
        {"unknown record type", Ptr("/ModeData/2/Type"), 7, "'ModeData[2].Type' the number 7 must be"},
        {"fractional count", Ptr("/TongGuanNum"), 2.5, "'TongGuanNum' the number 2.5 must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json saved = savedBoard();
        saved[c.at] = c.value;
        // Each pass starts a new application in the same fixture, and launch clears the log, so
        // the errors looked at below belong to the current case.
        start(40, saved.dump());
        EXPECT_TRUE(targetPanel().activeSelf());
        EXPECT_EQ(manager_->targetIndex, 4);
        const auto errors = errorLines();
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.expected) != std::string::npos;
        })) << ::testing::PrintToString(errors);
    }
}

TEST_F(GameManagerFlowTest, ASavedBoardNestedTooDeepStartsFresh) {
    // A reader that calls itself once per level, with no limit, could run out of stack on a
    // million brackets and end the test run instead of failing one test.
    start(40, std::string(1'000'000, '[') + std::string(1'000'000, ']'));
    EXPECT_TRUE(targetPanel().activeSelf());
    EXPECT_EQ(manager_->targetIndex, 4);
}

TEST_F(GameManagerFlowTest, SavedPositionsThatAreNoNumbersNearTheBoardFallBackToTheCentre) {
    // "nan" and "inf" can be read as floats without being usable positions, "1e39" is beyond the
    // float range of about 3.4e38, and "-20000" is an ordinary number far outside the board.
    // Unlike a bad count or index, a bad position does not cost the whole board: the block is kept
    // and its x becomes 0.
    for (const char* text : {"nan", "inf", "1e39", "-20000"}) {
        SCOPED_TRACE(text);
        json saved = savedBoard();
        saved["ModeData"][0]["PosX"] = text;
        start(40, saved.dump());
        ASSERT_EQ(blocks().size(), 1u);
        EXPECT_EQ(blocks()[0]->transform().position().x, 0.0f);
    }
}

} // namespace
