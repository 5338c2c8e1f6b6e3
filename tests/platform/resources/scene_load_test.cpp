/*
 * Follows scenes loaded in the background from request to takeover. loadSceneAsync() returns an
 * operation; each endFrame() then builds a little more of the scene apart from the world, and when
 * it is complete and allowed to activate it replaces the current one. Setup loads the scene
 * "Current" and limits building to one root object a frame, so progress can be predicted frame by
 * frame. The journal of component hooks is the evidence that a scene under construction, or one
 * that failed, never ran.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "support/recorder.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TempDir;

namespace {

// Four roots, one of them a template and one hidden, with a reference from the first root into the last.
constexpr const char* kNextScene = R"({"name": "Next", "children": [
    {"name": "Camera", "components": [{"type": "Recorder", "target": "Hud/Score"}]},
    {"template": "Zintar/Lamp", "name": "Lamp"},
    {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]},
    {"name": "Hud", "children": [{"name": "Score", "components": [{"type": "Recorder"}]}]}
]})";

// The world and journal are declared before the templates, so they are still there when the
// templates are destroyed.
struct SceneLoadTest : ::testing::Test {
    TempDir assets;
    Resources resources{{assets.path()}};
    Journal journal;
    ComponentRegistry registry;
    World world;
    Templates templates{world, resources, registry};

    SceneLoadTest() {
        registry.add<Recorder>();
        testing_support::defaultJournal = &journal;
        assets.write("Scenes/Current.json",
                     R"({"name": "Current", "children": [{"name": "Old", "components": [{"type": "Recorder"}]}]})");
        assets.write("Scenes/Next.json", kNextScene);
        assets.write("Zintar/Lamp.json", R"({"name": "Lamp", "components": [{"type": "Recorder"}]})");
    }
    ~SceneLoadTest() override {
        world.clearAll();
        testing_support::defaultJournal = nullptr;
    }

    // Done here and not in the constructor because ASSERT macros return from the function, which a
    // constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(templates.loadScene("Current"));
        templates.setSceneObjectsPerFrame(1);
        // Forgets the hooks of the scene just loaded, so an empty journal means that nothing has
        // run since.
        journal.clear();
    }

    // The end of a frame, as the frame loop runs it.
    void endFrame(World& w, Templates& t) {
        w.processDestroys();
        t.applyRequestedScene();
        t.advanceSceneLoads();
    }
    void endFrame() { endFrame(world, templates); }

    // Frames until the operation is done (at most `limit`); the progress seen after each.
    std::vector<float> runUntilDone(const SceneLoadOperation& operation, int limit = 20) {
        std::vector<float> seen;
        // The limit keeps a load that never finishes from hanging the test. An operation that is
        // already done gives an empty list.
        for (int i = 0; i < limit && !operation.isDone(); ++i) {
            endFrame();
            seen.push_back(operation.progress());
        }
        return seen;
    }

    void expectCurrentSceneStays() {
        EXPECT_NE(world.find("Old"), nullptr);
        EXPECT_EQ(world.find("Camera"), nullptr);
        EXPECT_EQ(templates.currentScene(), "Current");
    }
};

TEST_F(SceneLoadTest, ProgressRisesWhileTheSceneIsBuiltAcrossFramesAndNothingOfItRunsBeforeItTakesOver) {
    SceneLoadOperation operation = templates.loadSceneAsync("Next");
    EXPECT_FLOAT_EQ(operation.progress(), 0.0f);
    std::vector<float> seen;
    for (int frame = 0; frame < 10 && !operation.isDone(); ++frame) {
        endFrame();
        seen.push_back(operation.progress());
        // After the takeover the journal is no longer empty and the old scene is gone, so the
        // checks below apply to the frames before it.
        if (operation.isDone()) break;
        SCOPED_TRACE(frame);
        EXPECT_TRUE(journal.empty()) << "built outside the world";
        expectCurrentSceneStays();
    }
    ASSERT_EQ(seen.size(), 4u) << "one root a frame";
    // Building counts for 0.9 of the progress, shared among four roots: 0.225, 0.45 and 0.675. The
    // fourth frame builds the last root and switches as well, so it shows 1 and 0.9 is not seen.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], 0.9f * float(i + 1) / 4.0f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(operation.failed());
    EXPECT_EQ(templates.currentScene(), "Next");
    EXPECT_EQ(world.find("Old"), nullptr);
    ASSERT_NE(world.find("Camera"), nullptr);
    EXPECT_EQ(world.find("Camera")->getComponent<Recorder>()->target.get(), world.find("Hud/Score"))
        << "references between roots built in different frames resolve";
}

TEST_F(SceneLoadTest, TheSwitchRunsTheSameHooksAsLoadScene) {
    // Plays the change from Current to Next in a world of its own, either way, and returns the
    // hooks it caused.
    auto switchJournal = [&](bool background) {
        Journal out;
        // Hooks go to the local journal for now. The inner block ends the world before the pointer
        // is put back, and it has to be put back before `out` goes out of scope.
        testing_support::defaultJournal = &out;
        {
            World w;
            Templates t{w, resources, registry};
            t.setSceneObjectsPerFrame(1);
            EXPECT_TRUE(t.loadScene("Current"));
            out.clear();
            if (background) {
                SceneLoadOperation operation = t.loadSceneAsync("Next");
                for (int i = 0; i < 10 && !operation.isDone(); ++i) endFrame(w, t);
                EXPECT_TRUE(operation.isDone());
            } else {
                EXPECT_TRUE(t.loadScene("Next"));
            }
            // Starts and the final clearing are recorded too, so the comparison covers the whole
            // life of the new scene.
            w.runStarts();
            w.clearAll();
        }
        testing_support::defaultJournal = &journal;
        return out;
    };
    Journal direct = switchJournal(false);
    // The old scene's hooks end before the first of the new one begin. Hidden is missing
    // throughout because an inactive object runs no hooks.
    EXPECT_EQ(direct, (Journal{"Old:hide", "Old:destroy", "Camera:create", "Camera:show", "Lamp:create", "Lamp:show",
                               "Score:create", "Score:show", "Camera:start", "Lamp:start", "Score:start", "Camera:hide",
                               "Camera:destroy", "Lamp:hide", "Lamp:destroy", "Score:hide", "Score:destroy"}));
    EXPECT_EQ(switchJournal(true), direct);
}

TEST_F(SceneLoadTest, ABuiltSceneWaitsForItsActivationAndLaterLoadsWaitBehindIt) {
    SceneLoadOperation held = templates.loadSceneAsync("Next");
    held.setAllowActivation(false);
    SceneLoadOperation after = templates.loadSceneAsync("Current");
    // Far more frames than the four that building takes, so the scene is held back by the missing
    // permission alone.
    for (int i = 0; i < 30; ++i) endFrame();
    EXPECT_FALSE(held.isDone());
    EXPECT_FLOAT_EQ(held.progress(), 0.9f);
    EXPECT_TRUE(journal.empty());
    expectCurrentSceneStays();
    EXPECT_FLOAT_EQ(after.progress(), 0.0f) << "one load at a time, in order";

    held.setAllowActivation(true);
    // The scene is fully built, so a single frame is enough for the switch.
    endFrame();
    EXPECT_TRUE(held.isDone());
    EXPECT_FALSE(held.failed());
    EXPECT_FLOAT_EQ(held.progress(), 1.0f);
    EXPECT_EQ(templates.currentScene(), "Next");
    EXPECT_EQ(world.find("Old"), nullptr);

    runUntilDone(after);
    EXPECT_TRUE(after.isDone());
    EXPECT_FALSE(after.failed());
    EXPECT_EQ(templates.currentScene(), "Current");
}

TEST_F(SceneLoadTest, ASceneThatCannotBeBuiltFailsAndLeavesTheCurrentScene) {
    assets.write("Scenes/Malformed.json", R"({"name": "Malformed", "children": [)");
    assets.write("Scenes/List.json", "[1, 2]");
    assets.write("Scenes/UnknownKey.json", R"({"name": "UnknownKey", "lights": []})");
    // The bad component is in the third root, so at one root a frame two good roots are built
    // before the failure. Root A has a Recorder, whose hooks would show in the journal if it ran.
    assets.write("Scenes/BadComponent.json", R"({"children": [{"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B"}, {"name": "C", "components": [{"type": "Nope"}]}]})");
    assets.write("Scenes/MissingTemplate.json", R"({"children": [{"name": "A", "components": [{"type": "Recorder"}]},
        {"template": "Zintar/Gone"}]})");
    // Every component type here is known; what fails is the reference to an object that does not
    // exist.
    assets.write("Scenes/BadReference.json", R"({"children": [
        {"name": "A", "components": [{"type": "Recorder", "target": "No/Such"}]}, {"name": "B"}]})");
    // "Nowhere" has no file, and "../Next" leaves the scene folder; the other names are the files
    // written above.
    for (const char* name :
         {"Nowhere", "Malformed", "List", "UnknownKey", "BadComponent", "MissingTemplate", "BadReference", "../Next"}) {
        SCOPED_TRACE(name);
        log::clearRecent();
        SceneLoadOperation operation = templates.loadSceneAsync(name);
        runUntilDone(operation);
        EXPECT_TRUE(operation.isDone());
        EXPECT_TRUE(operation.failed());
        EXPECT_TRUE(journal.empty()) << "nothing of the failed scene ran";
        expectCurrentSceneStays();
        bool errorLogged = false;
        for (const auto& line : log::recent(8)) errorLogged = errorLogged || line.level == log::Level::Error;
        EXPECT_TRUE(errorLogged);
    }
    // Failed loads leave the queue as well; one that stayed would block those behind it, since
    // loads run in order.
    EXPECT_EQ(templates.sceneLoadsPending(), 0u);
}

TEST_F(SceneLoadTest, ASceneFromABundleLoadsInTheBackground) {
    // The scene exists inside the bundle's folder alone, so it can be found by name once the
    // bundle is mounted.
    assets.write("Bundles/Extra/Scenes/Bonus.json", R"({"children": [{"name": "Bonus"}]})");
    ASSERT_TRUE(resources.loadBundle("Extra"));
    SceneLoadOperation operation = templates.loadSceneAsync("Bonus");
    runUntilDone(operation);
    EXPECT_FALSE(operation.failed());
    EXPECT_NE(world.find("Bonus"), nullptr);

    // Releasing takes away the scene's file, not the objects built from it.
    ASSERT_TRUE(resources.releaseBundle("Extra"));
    EXPECT_FALSE(templates.sceneExists("Bonus"));
    EXPECT_NE(world.find("Bonus"), nullptr) << "the live scene is not touched";
}

} // namespace
