/*
 * Exercises the builder that turns JSON descriptions into trees of scene objects. A test parses a
 * description, or stores templates in the map that the builder's lookup reads, and then calls the
 * builder. On success the result is adopted into the world and the live objects are inspected; on
 * failure the test looks for the reason in the log and, in several tests, for a world left as it
 * was. Recorder components report to a journal through a global pointer, so the journal shows
 * whether hooks have run.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/scene/template_builder.hpp"
#include "support/recorder.hpp"

using namespace platform;
using nlohmann::json;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// The builder is constructed from the world, the registry and a lookup that reads files, so it is
// declared last: it is created after them and destroyed before them.
struct TemplateTest : ::testing::Test {
    Journal journal;
    World world;
    ComponentRegistry registry;
    std::map<std::string, json> files;
    // A null result means there is no such template. Pointers into a std::map stay valid while
    // other entries are added, so a template already handed out is not disturbed by later ones.
    TemplateBuilder builder{world, registry, [this](std::string_view path) -> const json* {
                                auto it = files.find(std::string(path));
                                return it == files.end() ? nullptr : &it->second;
                            }};

    // Descriptions name components by type, so Recorder has to be registered before a build can
    // use it.
    TemplateTest() {
        registry.add<Recorder>();
        testing_support::defaultJournal = &journal;
    }
    // The world is emptied while the global still points at the journal, so anything a Recorder
    // reports on its way out has somewhere to go. The pointer is cleared before the journal dies
    // with the fixture.
    ~TemplateTest() override {
        world.clearAll();
        testing_support::defaultJournal = nullptr;
    }
};

// The child entry gives no name, yet it is found as "Quad": the name comes from the template,
// while the position comes from the entry that includes it. The target path starts at the object
// carrying the component, just as live.find does.
TEST_F(TemplateTest, BuildsObjectsSettingsChildTemplatesAndReferences) {
    files["Zintar/Block/Quad"] = json::parse(R"({"name": "Quad", "children": [{"name": "QuadMesh"}]})");
    json block = json::parse(R"({
        "name": "Block", "tag": "Player", "layer": "UI",
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "components": [{"type": "Recorder", "label": "hello", "count": 3, "speed": 2.5, "target": "Quad/QuadMesh"}],
        "children": [
            {"template": "Zintar/Block/Quad", "transform": {"position": [0, 1, 0]}},
            {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}
        ]
    })");
    // The second argument labels the description in messages; no template is stored under it here
    // and the build still succeeds.
    auto tree = builder.build(block, "Zintar/Block/ShootBlock");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(journal.empty()) << "nothing runs before the hierarchy goes live";

    // Adopting moves the tree into the world and is the step that runs the hooks. Hidden also
    // carries a Recorder, but being inactive it adds neither a create nor a show entry.
    SceneObject& live = world.adopt(std::move(tree));
    EXPECT_EQ(journal, (Journal{"Block:create", "Block:show"})) << "the hidden child waits until shown";
    EXPECT_EQ(live.tag(), "Player");
    EXPECT_EQ(live.layer(), 5);
    EXPECT_EQ(live.transform().localPosition(), Vec3(1, 2, 3));
    auto* recorder = live.getComponent<Recorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->typeName(), "Recorder");
    EXPECT_EQ(recorder->label, "hello");
    EXPECT_EQ(recorder->count, 3);
    EXPECT_FLOAT_EQ(recorder->speed, 2.5f);
    EXPECT_EQ(recorder->target.get(), live.find("Quad/QuadMesh"));
    EXPECT_EQ(live.find("Quad")->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_FALSE(live.find("Hidden")->activeSelf());
}

// A comes before B in the list but points at B/C, so its target can be resolved only once the
// later root exists too. The scene's own name makes no object: two roots come back.
TEST_F(TemplateTest, SceneRootsAllExistBeforeHooksAndMayReferToEachOther) {
    json scene = json::parse(R"({"name": "S", "children": [
        {"name": "A", "components": [{"type": "Recorder", "target": "B/C"}]},
        {"name": "B", "children": [{"name": "C"}]}
    ]})");
    auto roots = builder.buildScene(scene, "Scenes/S");
    ASSERT_TRUE(roots);
    ASSERT_EQ(roots->size(), 2u);
    world.adoptRoots(std::move(*roots));
    EXPECT_EQ(world.find("A")->getComponent<Recorder>()->target.get(), world.find("B/C"));
}

TEST_F(TemplateTest, BadDescriptionsFailWithOneLineAndLeaveNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* expectedInLog;
    } cases[] = {
        {"not an object", R"([1, 2])", "expected an object"},
        {"unknown component", R"({"name": "X", "components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
        {"unknown setting", R"({"name": "X", "components": [{"type": "Recorder", "lable": "x"}]})",
         "unknown setting 'lable'"},
        {"wrong setting type", R"({"name": "X", "components": [{"type": "Recorder", "count": "three"}]})",
         "expected an integer"},
        {"missing template", R"({"name": "X", "children": [{"template": "No/Such"}]})", "template 'No/Such' not found"},
        {"bad reference", R"({"name": "X", "components": [{"type": "Recorder", "target": "Ghost"}]})",
         "no object at 'Ghost'"},
        {"unknown key", R"({"name": "X", "colour": "red"})", "unknown key 'colour'"},
        {"bad vector", R"({"name": "X", "transform": {"position": [1, 2]}})", "expected [x, y, z]"},
        {"unknown layer", R"({"name": "X", "layer": "Nowhere"})", "unknown layer 'Nowhere'"},
        {"component without type", R"({"name": "X", "components": [{"label": "x"}]})", "needs a \"type\""},
    };
    // One object is there beforehand, so a count of 1 after each failure rules out both a leftover
    // object and a world that was emptied.
    world.createObject("existing");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one below covers this build alone; asking for up
        // to ten lines lets a second message show.
        log::clearRecent();
        journal.clear();
        auto tree = builder.build(json::parse(c.text), "Zintar/Bad");
        EXPECT_FALSE(tree);
        auto lines = log::recent(10);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Error);
        EXPECT_NE(lines[0].text.find("Zintar/Bad"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.expectedInLog), std::string::npos) << lines[0].text;
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(world.objectCount(), 1u);
    }
}

TEST_F(TemplateTest, ATemplateThatIncludesItselfFails) {
    // The lookup hands back the same description at every level, so the nesting limit has to end
    // this build.
    files["Loop"] = json::parse(R"({"name": "L", "children": [{"template": "Loop"}]})");
    log::clearRecent();
    EXPECT_FALSE(builder.build(files["Loop"], "Loop"));
    EXPECT_NE(log::recent(1).at(0).text.find("nested too deep"), std::string::npos);
}

// Eight templates that each include the next ten times describe 10^8 objects in a few kilobytes.
TEST_F(TemplateTest, AFanOutOfTemplatesStopsAtTheObjectBudget) {
    // Fan/0 to Fan/7 list ten uses of the next template, which puts 10, 100, 1000 and so on
    // objects on successive levels. The chain is only nine templates deep, and the message
    // expected below is about objects, not nesting.
    for (int level = 0; level < 8; ++level) {
        json children = json::array();
        for (int i = 0; i < 10; ++i) {
            children.push_back({{"template", "Fan/" + std::to_string(level + 1)},
                                {"name", "child" + std::to_string(i)},
                                {"transform", {{"position", {i, 0, 0}}}}});
        }
        files["Fan/" + std::to_string(level)] = {{"name", "level" + std::to_string(level)}, {"children", children}};
    }
    files["Fan/8"] = {{"name", "leaf"}};
    json scene = {{"name", "S"}, {"children", {{{"template", "Fan/0"}}}}};

    log::clearRecent();
    EXPECT_FALSE(builder.buildScene(scene, "Scenes/Fan"));
    auto lines = log::recent(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Scenes/Fan"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("more than 100000 objects"), std::string::npos) << lines[0].text;
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TemplateTest, TheObjectBudgetCoversAWholeScene) {
    // Three roots with one child each make six objects; the scene itself is not counted.
    builder.setObjectBudget(5);
    json roots = json::array();
    for (int i = 0; i < 3; ++i) roots.push_back({{"name", "R" + std::to_string(i)}, {"children", {{{"name", "C"}}}}});
    json scene = {{"name", "S"}, {"children", roots}};
    // Starting succeeds although the scene is too large. The running total goes 2, 4, 6 over the
    // three steps and passes 5 in the last one.
    auto build = builder.beginScene(scene, "Scenes/Budget");
    ASSERT_TRUE(build);
    // Root by root, as a background load builds it: the sixth object fails the scene.
    EXPECT_TRUE(build->step(1));
    EXPECT_TRUE(build->step(1));
    EXPECT_FALSE(build->step(1));
    EXPECT_TRUE(build->failed());

    // Six objects fit a budget of six, so the limit itself is allowed, and the new build counts
    // from zero.
    builder.setObjectBudget(6);
    EXPECT_TRUE(builder.buildScene(scene, "Scenes/Budget"));
}

// The bad child has no usable name, so the message gives its index after the parent's name:
// 'X'/#0.
TEST_F(TemplateTest, ANameThatIsNoTextIsAnErrorNamingTheObject) {
    log::clearRecent();
    EXPECT_FALSE(builder.build(json::parse(R"({"name": "X", "children": [{"name": 5}]})"), "Zintar/Bad"));
    EXPECT_NE(log::recent(1).at(0).text.find("'X'/#0: 'name' must be a text"), std::string::npos)
        << log::recent(1).at(0).text;
}

} // namespace
