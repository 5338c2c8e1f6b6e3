/*
 * Exercises loading assets by path and type, first directly and then through the templates and
 * scenes built on top. A base fixture sets up two asset folders; one derived fixture adds a loader
 * for a type of its own, another adds a world to instantiate into. Background loads are queued by
 * the call and finish in poll(), so those tests start a load, check that nothing has happened yet,
 * poll, and look at the callbacks. The log is cleared just before a step whose messages are
 * checked, so that earlier lines cannot satisfy the check.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>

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
    // The order of the folders is their priority: a file in the first hides one with the same path
    // in the second.
    Resources resources{{artist.path(), generated.path()}};
};

TEST_F(ResourcesTest, PathsThatLeaveTheAssetFoldersAreRefused) {
    artist.write("Zintar/ok.txt", "fine");
    generated.write("secret.txt", "outside");
    // In turn: a climb out of the folder, one hidden behind a real folder name (one level down,
    // two up), an absolute path, backslashes as separators, and an empty path.
    for (const char* path : {"../secret", "Zintar/../../secret", "/etc/passwd", "Zintar\\..\\x", ""}) {
        SCOPED_TRACE(path);
        log::clearRecent();
        EXPECT_FALSE(resources.loadText(path));
        ASSERT_FALSE(log::recent(1).empty());
        EXPECT_EQ(log::recent(1)[0].level, log::Level::Error);
    }
    // An ordinary path still loads, so the refusals above do not come from refusing everything.
    // The extension is left out of the request.
    EXPECT_EQ(resources.loadText("Zintar/ok"), "fine");
}

TEST_F(ResourcesTest, ALinkOutOfTheFolderIsRefused) {
    TempDir outside;
    // The requested path looks harmless and contains no "..", so the escape shows only when the
    // link is followed to its target.
    auto target = outside.write("data.txt", "outside");
    // Nothing has been written to this folder yet, and create_symlink does not make missing
    // parents.
    std::filesystem::create_directories(artist.path() / "Zintar");
    std::filesystem::create_symlink(target, artist.path() / "Zintar/link.txt");
    EXPECT_FALSE(resources.loadText("Zintar/link"));
}

TEST_F(ResourcesTest, AnArtistsFileWinsOverAGeneratedOne) {
    artist.write("Zintar/Sound/pop.txt", "artist");
    generated.write("Zintar/Sound/pop.txt", "generated");
    // Exists in the generated folder alone: the fallback works file by file, not folder by folder.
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
    // The same address means the parsed document was kept and handed out again, not parsed a
    // second time.
    EXPECT_EQ(resources.loadJson("Zintar/Data/gameConfig"), config);

    log::clearRecent();
    EXPECT_EQ(resources.loadJson("Zintar/Data/broken"), nullptr);
    ASSERT_EQ(log::recent(5).size(), 1u);
    EXPECT_NE(log::recent(1)[0].text.find("broken.json"), std::string::npos);
}

TEST_F(ResourcesTest, BackgroundLoadsCompleteInALaterPollOrFailWithoutCallback) {
    artist.write("a.txt", "A");
    std::string got;
    // The callback refers to `got`, so the variable has to live until the poll that runs it.
    AsyncOperation ok = resources.loadTextAsync("a", [&](const std::string& text) { got = text; });
    bool missingCalled = false;
    AsyncOperation missing = resources.loadTextAsync("nope", [&](const std::string&) { missingCalled = true; });
    EXPECT_FALSE(ok.isDone());
    EXPECT_TRUE(got.empty()) << "never inside the call itself";

    // Cleared after the loads were asked for and before the poll, so the warning found below was
    // logged while polling.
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
        // The inner load is queued while poll() is running. Were it served in the same poll, a
        // callback that always asks again would keep that poll from returning; here the first poll
        // makes one call and the second makes the other.
        resources.loadTextAsync("a", [&](const std::string&) { ++calls; });
    });
    resources.poll();
    EXPECT_EQ(calls, 1);
    resources.poll();
    EXPECT_EQ(calls, 2);
}

TEST_F(ResourcesTest, AFailedBackgroundLoadCallsItsFailureCallbackAndNeverItsSuccessCallback) {
    artist.write("a.txt", "A");
    artist.write("broken.json", "{");
    struct Case {
        const char* name;
        // Hides the differing callback types of the loads behind two plain functions, so that one
        // loop can check them all.
        std::function<AsyncOperation(std::function<void()> succeeded, std::function<void()> failed)> start;
        bool succeeds;
    };
    const Case cases[] = {
        {"text",
         [&](auto succeeded, auto failed) {
             // The wrapper copies `succeeded` because it is a parameter of this function and is
             // gone by the time a later poll runs the callback.
             return resources.loadTextAsync(
                 "a", [=](const std::string&) { succeeded(); }, failed);
         },
         true},
        {"missing text",
         [&](auto succeeded, auto failed) {
             return resources.loadTextAsync(
                 "nope", [=](const std::string&) { succeeded(); }, failed);
         },
         false},
        {"malformed JSON",
         [&](auto succeeded, auto failed) {
             // The file exists and can be read, so this load fails at parsing.
             return resources.loadJsonAsync(
                 "broken", [=](const nlohmann::json&) { succeeded(); }, failed);
         },
         false},
        {"refused path",
         [&](auto succeeded, auto failed) {
             // Even a path that is refused outright reports its failure through the poll and not
             // inside the call.
             return resources.loadAsync<std::string>(
                 "../a", [=](auto) { succeeded(); }, failed);
         },
         false},
        {"a type nothing loads",
         [&](auto succeeded, auto failed) {
             // No loader for int is registered in this test, so the failure comes from the type
             // and not from the file, which exists.
             return resources.loadAsync<int>(
                 "a", [=](auto) { succeeded(); }, failed);
         },
         false},
        {"missing bundle",
         [&](auto succeeded, auto failed) { return resources.loadBundleAsync("Nowhere", succeeded, failed); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int succeeded = 0, failed = 0;
        // The callbacks refer to the counters of this round, which is why the poll has to come
        // before the round ends.
        AsyncOperation operation = c.start([&] { ++succeeded; }, [&] { ++failed; });
        EXPECT_FALSE(operation.isDone());
        resources.poll();
        EXPECT_TRUE(operation.isDone());
        EXPECT_EQ(operation.failed(), !c.succeeds);
        // Both counters are checked in each case: exactly one of the two callbacks runs, and it
        // runs once.
        EXPECT_EQ(succeeded, c.succeeds ? 1 : 0);
        EXPECT_EQ(failed, c.succeeds ? 0 : 1);
    }
}

TEST_F(ResourcesTest, ALoaderThatThrowsFailsTheLoadAndIsRemembered) {
    int calls = 0;
    // The loader stays registered as long as this object lives, so the result has to be kept in a
    // variable.
    auto registration =
        resources.registerLoader<int>("number", [&](Resources&, std::string_view) -> std::shared_ptr<const int> {
            ++calls;
            throw std::runtime_error("bad number");
        });
    bool failed = false;
    resources.loadAsync<int>(
        "n", [](auto) { FAIL() << "no success"; }, [&] { failed = true; });
    resources.poll();
    EXPECT_TRUE(failed);
    // The failure is remembered like a result: this request gives null without running the loader
    // again, so `calls` stays at 1.
    EXPECT_EQ(resources.load<int>("n"), nullptr);
    EXPECT_EQ(calls, 1);
}

// A type of this test's own, made from a text file by a loader it registers, as a facility would.
struct Shout {
    std::string text;
};

// The registration belongs to the derived part and is destroyed before the base's `resources`,
// where the loader is registered. The loader holds `this` to count its runs.
struct AssetCacheTest : ResourcesTest {
    int loads = 0;
    AssetLoaderRegistration registration =
        resources.registerLoader<Shout>("shout", [this](Resources& r, std::string_view path) {
            // Counted before the text is looked for, so a failed attempt counts too.
            ++loads;
            // Loading through the same Resources caches the text as well: one path then has two
            // entries, one for each type.
            auto text = r.load<std::string>(path);
            if (!text) return std::shared_ptr<const Shout>();
            std::string upper = *text;
            // toupper is undefined for negative values, which a plain char may hold, hence the
            // detour through unsigned char.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return std::make_shared<const Shout>(Shout{upper});
        });

    // Counts lines of level Warning or higher among the latest 32. The needle matches as part of a
    // word, so "Late" would also count a line about "Later".
    static int warningsNaming(std::string_view needle) {
        int count = 0;
        for (const auto& line : log::recent(32)) {
            if (line.level >= log::Level::Warning && line.text.find(needle) != std::string::npos) ++count;
        }
        return count;
    }
};

TEST_F(AssetCacheTest, AssetsAreCachedByPathAndTypeAndSharedWithWhoeverHoldsThem) {
    artist.write("Greeting.txt", "hello");
    auto shout = resources.load<Shout>("Greeting");
    ASSERT_TRUE(shout);
    EXPECT_EQ(shout->text, "HELLO");
    EXPECT_EQ(resources.load<Shout>("Greeting"), shout) << "loaded once";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(*resources.load<std::string>("Greeting"), "hello") << "the same path as another type";

    resources.forget("Greeting");
    EXPECT_EQ(resources.cached<Shout>("Greeting"), nullptr);
    EXPECT_EQ(shout->text, "HELLO") << "still valid for its holder";
    // The old asset is still held by `shout`, so its address cannot have been reused and a
    // differing pointer does mean a new load.
    EXPECT_NE(resources.load<Shout>("Greeting"), shout);

    // No file has this path; the request that follows is answered from the cache.
    resources.put<Shout>("Made/InCode", std::make_shared<const Shout>(Shout{"MADE"}));
    EXPECT_EQ(resources.load<Shout>("Made/InCode")->text, "MADE");

    registration.reset();
    EXPECT_EQ(resources.cached<Shout>("Greeting"), nullptr) << "taking the loader back drops its assets";
    log::clearRecent();
    EXPECT_EQ(resources.load<Shout>("Greeting"), nullptr);
    EXPECT_EQ(warningsNaming("Greeting"), 1);
}

TEST_F(AssetCacheTest, ALaterLoaderIsUsedUntilItIsTakenBack) {
    artist.write("Greeting.txt", "hello");
    auto first = resources.load<Shout>("Greeting");
    {
        // The registration ends with this block, and with it the second loader's turn.
        auto whisper = resources.registerLoader<Shout>(
            "whisper", [](Resources&, std::string_view) { return std::make_shared<const Shout>(Shout{"psst"}); });
        EXPECT_EQ(resources.load<Shout>("Greeting")->text, "psst") << "what the first one made was dropped";
    }
    EXPECT_EQ(resources.load<Shout>("Greeting")->text, "HELLO") << "the first one is back in use";
    // Dropping an asset from the cache twice over does not touch the one this test still holds.
    EXPECT_EQ(first->text, "HELLO");
}

TEST_F(AssetCacheTest, AMissingAssetIsRememberedAndWarnedAboutAtEachRequestUntilABundleIsMountedOrReleased) {
    artist.write("Bundles/Extras/Readme.txt", "extras");
    for (int i = 0; i < 3; ++i) {
        log::clearRecent();
        EXPECT_EQ(resources.load<Shout>("Late"), nullptr);
        EXPECT_EQ(warningsNaming("Late"), 1) << "request " << i;
    }
    artist.write("Late.txt", "here now");
    EXPECT_EQ(resources.load<Shout>("Late"), nullptr) << "not looked up on disk again";
    // Three requests before the file was written and one after it ran the loader once in total.
    EXPECT_EQ(loads, 1);

    // Any bundle may bring what was missing: mounting one forgets the failures.
    ASSERT_TRUE(resources.loadBundle("Extras"));
    ASSERT_TRUE(resources.load<Shout>("Late"));
    EXPECT_EQ(resources.load<Shout>("Late")->text, "HERE NOW");

    // A fresh miss is needed here, since the earlier one was already forgotten when the bundle was
    // mounted.
    EXPECT_EQ(resources.load<Shout>("Later"), nullptr);
    artist.write("Later.txt", "too");
    ASSERT_TRUE(resources.releaseBundle("Extras"));
    EXPECT_TRUE(resources.load<Shout>("Later")) << "and so does releasing one";
    EXPECT_TRUE(resources.cached<Shout>("Late")) << "assets from the asset folders stay cached";
}

// The journal and world are declared before the templates for the same reason as in other
// fixtures: whatever uses them is destroyed first.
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
        // The world is emptied while the journal can still take the destroy hooks, and the global
        // pointer is cleared after that.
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
    // The world position was asked for, so the area's z of 5 is taken off: 3 - 5 = -2.
    EXPECT_EQ(coin->transform().localPosition(), Vec3(1, 2, -2));
}

TEST_F(TemplatesTest, AFailedSceneLoadKeepsTheCurrentScene) {
    artist.write("Scenes/Good.json", R"({"name": "Good", "children": [{"name": "Camera"}]})");
    artist.write("Scenes/Bad.json",
                 R"({"name": "Bad", "children": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(templates.loadScene("Good"));
    // This scene fails inside its child X, at a component type that is not registered. X must not
    // be left in the world, which is checked below.
    EXPECT_FALSE(templates.loadScene("Bad"));
    EXPECT_FALSE(templates.loadScene("Missing"));
    EXPECT_FALSE(templates.loadScene("../Scenes/Good"));
    EXPECT_NE(world.find("Camera"), nullptr);
    EXPECT_EQ(world.find("X"), nullptr);
    EXPECT_EQ(templates.currentScene(), "Good");
}

// A million nested lists in a setting once overflowed the stack where the builder copied the value.
TEST_F(TemplatesTest, FilesNestedAMillionDeepAreRefusedNamingTheFile) {
    // Brackets are balanced, so this is well-formed JSON of two million characters and is refused
    // for its depth, not for a syntax error.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    artist.write("Scenes/Good.json", R"({"name": "Good", "children": [{"name": "Camera"}]})");
    // The depth sits in a component's setting here, and in the list of children in the template
    // below.
    artist.write("Scenes/Deep.json",
                 R"({"name": "Deep", "children": [{"name": "X", "components": [{"type": "Recorder", "target": )" +
                     deep + "}]}]}");
    artist.write("Zintar/Deep.json", R"({"name": "X", "children": )" + deep + "}");
    // Harmless by itself; it reaches the deep file through a template.
    artist.write("Scenes/Includes.json", R"({"name": "I", "children": [{"template": "Zintar/Deep"}]})");
    ASSERT_TRUE(templates.loadScene("Good"));
    for (const char* scene : {"Deep", "Includes"}) {
        SCOPED_TRACE(scene);
        log::clearRecent();
        EXPECT_FALSE(templates.loadScene(scene));
        EXPECT_EQ(templates.currentScene(), "Good");
        bool named = false;
        for (const auto& line : log::recent(8)) {
            named = named || line.text.find(".json' is not usable JSON: line 1, column ") != std::string::npos;
        }
        EXPECT_TRUE(named);
    }
    EXPECT_EQ(templates.instantiate("Zintar/Deep"), nullptr);
    EXPECT_NE(world.find("Camera"), nullptr);
}

} // namespace
