#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/resources/templates.hpp"
#include "support/recorder.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using testing_support::TempDir;

namespace {

struct ResourcesTest : ::testing::Test {
    TempDir artist, generated;
    Resources resources{{artist.path(), generated.path()}};
};

TEST_F(ResourcesTest, PathsThatLeaveTheAssetFoldersAreRefused) {
    artist.write("Zintar/ok.txt", "fine");
    generated.write("secret.txt", "outside");
    for (const char* path : {"../secret", "Zintar/../../secret", "/etc/passwd", "Zintar\\..\\x", ""}) {
        SCOPED_TRACE(path);
        log::clearRecent();
        EXPECT_FALSE(resources.loadText(path));
        ASSERT_FALSE(log::recent(1).empty());
        EXPECT_EQ(log::recent(1)[0].level, log::Level::Error);
    }
    EXPECT_EQ(resources.loadText("Zintar/ok"), "fine");
}

TEST_F(ResourcesTest, ALinkOutOfTheFolderIsRefused) {
    TempDir outside;
    auto target = outside.write("data.txt", "outside");
    std::filesystem::create_directories(artist.path() / "Zintar");
    std::filesystem::create_symlink(target, artist.path() / "Zintar/link.txt");
    EXPECT_FALSE(resources.loadText("Zintar/link"));
}

TEST_F(ResourcesTest, AnArtistsFileWinsOverAGeneratedOne) {
    artist.write("Zintar/Sound/pop.txt", "artist");
    generated.write("Zintar/Sound/pop.txt", "generated");
    generated.write("Zintar/Sound/chime.txt", "generated");
    EXPECT_EQ(resources.loadText("Zintar/Sound/pop"), "artist");
    EXPECT_EQ(resources.loadText("Zintar/Sound/chime"), "generated");
}

TEST_F(ResourcesTest, JsonIsParsedOnceAndMalformedJsonNamesTheFile) {
    artist.write("Zintar/Data/gameConfig.json", R"({"ladder": ["2", "4"]})");
    artist.write("Zintar/Data/broken.json", R"({"ladder": [)");
    const auto* config = resources.loadJson("Zintar/Data/gameConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ((*config)["ladder"][1], "4");
    EXPECT_EQ(resources.loadJson("Zintar/Data/gameConfig"), config);

    log::clearRecent();
    EXPECT_EQ(resources.loadJson("Zintar/Data/broken"), nullptr);
    ASSERT_EQ(log::recent(5).size(), 1u);
    EXPECT_NE(log::recent(1)[0].text.find("broken.json"), std::string::npos);
}

TEST_F(ResourcesTest, BackgroundLoadsCompleteInALaterPollOrFailWithoutCallback) {
    artist.write("a.txt", "A");
    std::string got;
    AsyncOperation ok = resources.loadTextAsync("a", [&](const std::string& text) { got = text; });
    bool missingCalled = false;
    AsyncOperation missing = resources.loadTextAsync("nope", [&](const std::string&) { missingCalled = true; });
    EXPECT_FALSE(ok.isDone());
    EXPECT_TRUE(got.empty()) << "never inside the call itself";

    log::clearRecent();
    resources.poll();
    EXPECT_EQ(got, "A");
    EXPECT_TRUE(ok.isDone());
    EXPECT_FALSE(ok.failed());
    EXPECT_TRUE(missing.isDone());
    EXPECT_TRUE(missing.failed());
    EXPECT_FALSE(missingCalled);
    bool warned = false;
    for (const auto& line : log::recent(5)) warned |= line.level == log::Level::Warning;
    EXPECT_TRUE(warned);
}

TEST_F(ResourcesTest, ALoadAskedForInsideACallbackWaitsForTheNextPoll) {
    artist.write("a.txt", "A");
    int calls = 0;
    resources.loadTextAsync("a", [&](const std::string&) {
        ++calls;
        resources.loadTextAsync("a", [&](const std::string&) { ++calls; });
    });
    resources.poll();
    EXPECT_EQ(calls, 1);
    resources.poll();
    EXPECT_EQ(calls, 2);
}

struct TemplatesTest : ResourcesTest {
    testing_support::Journal journal;
    World world;
    ComponentRegistry registry;
    Templates templates{world, resources, registry};

    TemplatesTest() {
        registry.add<testing_support::Recorder>();
        testing_support::defaultJournal = &journal;
    }
    ~TemplatesTest() override {
        world.clearAll();
        testing_support::defaultJournal = nullptr;
    }
};

TEST_F(TemplatesTest, InstantiateRunsCreateHooksBeforeReturningAndPlacesTheCopy) {
    artist.write("Zintar/Block/Coin.json", R"({"name": "Coin", "components": [{"type": "Recorder"}]})");
    SceneObject& area = world.createObject("PlayArea");
    area.transform().setLocalPosition({0, 0, 5});
    SceneObject* coin = templates.instantiate("Zintar/Block/Coin", Vec3{1, 2, 3}, Quat::identity(), &area);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(journal, (testing_support::Journal{"Coin:create", "Coin:show"}));
    EXPECT_EQ(coin->parent(), &area);
    EXPECT_EQ(coin->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(coin->transform().localPosition(), Vec3(1, 2, -2));
}

TEST_F(TemplatesTest, AFailedSceneLoadKeepsTheCurrentScene) {
    artist.write("Scenes/Good.json", R"({"name": "Good", "children": [{"name": "Camera"}]})");
    artist.write("Scenes/Bad.json",
                 R"({"name": "Bad", "children": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(templates.loadScene("Good"));
    EXPECT_FALSE(templates.loadScene("Bad"));
    EXPECT_FALSE(templates.loadScene("Missing"));
    EXPECT_FALSE(templates.loadScene("../Scenes/Good"));
    EXPECT_NE(world.find("Camera"), nullptr);
    EXPECT_EQ(world.find("X"), nullptr);
    EXPECT_EQ(templates.currentScene(), "Good");
}

} // namespace
