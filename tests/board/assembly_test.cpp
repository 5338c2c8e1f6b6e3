#include <gtest/gtest.h>

#include "platform/app/driver/tree_json.hpp"
#include "platform/storage/memory_store.hpp"
#include "screens/game_assembly.hpp"

using namespace platform;

namespace {

// The scene roots after the first half second (the game's singletons allow one live game at a time).
nlohmann::json sceneTreeOf(std::unique_ptr<Application> app) {
    EXPECT_TRUE(app->start());
    for (int i = 0; i < 30; ++i) app->runFrame();
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& root : app->world().sceneRoots()) roots.push_back(describeTree(*root));
    return roots;
}

TEST(GameAssembly, TheProgramAndTheWholeGameFixtureBuildTheSameScene) {
    // What `zintar --headless --fresh --seed 1 --scene Zintar_Game` assembles.
    AppOptions options;
    options.headless = true;
    options.scene = "Zintar_Game";
    options.fresh = true;
    options.seed = 1;
    const nlohmann::json program = sceneTreeOf(assembleApplication(options, zintar::gameParts()));

    // The whole-game tests' fixture: the same parts with a store of the test's own.
    EngineParts parts = zintar::gameParts();
    parts.store = std::make_unique<MemoryStore>();
    options.fresh = false;
    const nlohmann::json fixture = sceneTreeOf(assembleApplication(options, std::move(parts)));

    EXPECT_GT(program.size(), 3u);
    EXPECT_EQ(program, fixture) << nlohmann::json::diff(program, fixture).dump();
}

} // namespace
