/*
 * Checks that component settings survive being written to JSON and read back, and that bad values
 * are reported. A component names its fields in one settings() method, which a visitor walks for
 * writing as well as for reading. Writing is called directly through written(), while reading goes
 * through TemplateBuilder, which makes components from the type names in the registry. A value of
 * the wrong kind, or one its field cannot hold, makes the build fail; a value outside a declared
 * range is logged and the default stays.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/settings_json.hpp"
#include "platform/scene/template_builder.hpp"
#include "support/recorder.hpp"

using namespace platform;
using nlohmann::json;
using testing_support::Recorder;

namespace {

// One setting of every kind the visitor knows.
struct AllFields : Component {
    // The text an entry's "type" must hold for the builder to create this component.
    static constexpr std::string_view kTypeName = "AllFields";

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Quat turn;
    Color tint;
    LayerMask layers;
    TemplateRef burst;
    std::vector<int> steps;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<Vec3> path;
    Ref<SceneObject> target;
    Ref<SceneObject> self;
    Ref<Recorder> recorder;
    std::vector<Ref<SceneObject>> stops;
    std::vector<Ref<Recorder>> recorders;

    // Fields are passed by reference, so the same list lets the writer read them and the reader
    // fill them. The keys are the names in the JSON, so a renamed key must be changed in the
    // tests' JSON as well.
    void settings(SettingsVisitor& s) override {
        s("flag", flag);
        s("count", count);
        s("speed", speed);
        s("label", label);
        s("size", size);
        s("offset", offset);
        s("turn", turn);
        s("tint", tint);
        s("layers", layers);
        s("burst", burst);
        s("steps", steps);
        s("weights", weights);
        s("names", names);
        s("path", path);
        s("target", target);
        s("self", self);
        s("recorder", recorder);
        s("stops", stops);
        s("recorders", recorders);
    }
};

struct SettingsJsonTest : ::testing::Test {
    World world;
    ComponentRegistry registry;
    // The callback gives nullptr for any name. That is enough here, as each tree is described in
    // full by the JSON handed to build().
    TemplateBuilder builder{world, registry, [](std::string_view) { return nullptr; }};

    SettingsJsonTest() {
        // Both types must be registered before a build, since the descriptions name them by type.
        registry.add<AllFields>();
        registry.add<Recorder>();
    }
    // Empties the world while the registry and the builder still exist; members are destroyed only
    // after this body has run.
    ~SettingsJsonTest() override { world.clearAll(); }

    // The component's settings as a file below `root` would give them.
    json written(Component& c, SceneObject& root) {
        // Starts as an object, not the library's default null, so that even a component with no
        // settings would give {}.
        json out = json::object();
        // The writer cannot know where the tree begins, so the callback turns a referenced object
        // into its path from the given root.
        JsonSettingsWriter writer(world, out, [&root](SceneObject& target) { return pathFromRoot(root, target); });
        c.settings(writer);
        return out;
    }

    // Reads one AllFields entry on a lone object; the log's last line when the reader refuses it.
    std::string refusal(const json& settings) {
        json entry = settings;
        entry["type"] = "AllFields";
        // Cleared so that the line read below can only come from this build.
        log::clearRecent();
        auto tree = builder.build(json{{"name", "X"}, {"components", json::array({entry})}}, "test");
        if (tree) return "";
        auto lines = log::recent(1);
        // A refusal that logged nothing gets its own text, so it cannot pass for a successful
        // build.
        return lines.empty() ? "no line" : lines[0].text;
    }
};

TEST_F(SettingsJsonTest, EveryKindOfSettingSurvivesWritingAndReadingBack) {
    SceneObject& root = world.createObject("Board");
    SceneObject& lane = world.createObject("Lane", &root);
    SceneObject& stop = world.createObject("Stop", &lane);
    // Referenced in stops and then destroyed, so the list holds one reference that became empty
    // and one that was null from the start.
    SceneObject& gone = world.createObject("Gone", &root);
    auto& rec = lane.addComponent<Recorder>();
    auto& c = root.addComponent<AllFields>();
    c.flag = true;
    c.count = -7;
    // 0.1 has no exact binary form, so the equality check after reading holds only if enough
    // digits are written.
    c.speed = 0.1f;
    // Text outside ASCII with quotes inside, to cover both UTF-8 and escaping.
    c.label = "合成 \"2048\"";
    c.size = {3, 4};
    c.offset = {1, -2, 3.5f};
    c.turn = Quat::euler(30, 200, -10);
    c.tint = {0.2f, 0.4f, 0.6f, 0.8f};
    // Bits 0 and 5, which a new world names Default and UI.
    c.layers = LayerMask{1u << 5 | 1u};
    c.burst = {"Zintar/Effect/CoinBurst"};
    c.steps = {1, 2, 3};
    c.weights = {0.5f, 0.25f};
    c.names = {"a", ""};
    c.path = {{0, 0, 0}, {1, 2, 3}};
    c.target = &stop;
    c.self = &root;
    c.recorder = &rec;
    c.stops = {&lane, &gone, nullptr, &stop};
    c.recorders = {&rec};
    gone.destroy();
    // destroy() alone would leave the reference filled; it has to be empty before the settings are
    // written.
    world.processDestroys();

    json out = written(c, root);
    EXPECT_EQ(out["layers"], json::array({"Default", "UI"})) << "masks are written as layer names";
    EXPECT_EQ(out["burst"], "Zintar/Effect/CoinBurst");
    EXPECT_EQ(out["target"], "Lane/Stop") << "references are paths from the root";
    EXPECT_EQ(out["self"], "");
    EXPECT_EQ(out["recorder"], "Lane");
    EXPECT_EQ(out["stops"], json::parse(R"(["Lane", null, null, "Lane/Stop"])")) << "gone entries keep their place";
    ASSERT_EQ(out["turn"].size(), 3u);
    EXPECT_NEAR(out["turn"][1].get<float>(), 200.0f, 1e-3f) << "rotations are Euler degrees";

    json entry = out;
    entry["type"] = "AllFields";
    // Rebuilds the objects that the written paths lead to: Lane with its Recorder, and Stop below
    // it. Gone can be left out, because its reference was written as null.
    json description = {{"name", "Board"},
                        {"components", json::array({entry})},
                        {"children", json::parse(R"([{"name": "Lane", "components": [{"type": "Recorder"}],
                                                      "children": [{"name": "Stop"}]}])")}};
    auto copy = builder.build(description, "round trip");
    ASSERT_TRUE(copy);
    auto* r = copy->getComponent<AllFields>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flag, true);
    EXPECT_EQ(r->count, -7);
    EXPECT_EQ(r->speed, 0.1f) << "floats come back to the same bits";
    EXPECT_EQ(r->label, c.label);
    EXPECT_EQ(r->size, c.size);
    EXPECT_EQ(r->offset, c.offset);
    // A rotation that went through Euler degrees comes back only nearly the same, so the angle
    // between the two is tested.
    EXPECT_LT(Quat::angle(r->turn, c.turn), 1e-2f);
    EXPECT_EQ(r->tint, c.tint);
    EXPECT_EQ(r->layers, c.layers);
    EXPECT_EQ(r->burst, c.burst);
    EXPECT_EQ(r->steps, c.steps);
    EXPECT_EQ(r->weights, c.weights);
    EXPECT_EQ(r->names, c.names);
    EXPECT_EQ(r->path, c.path);
    SceneObject* copiedLane = copy->find("Lane");
    ASSERT_NE(copiedLane, nullptr);
    ASSERT_NE(copy->find("Lane/Stop"), nullptr);
    // The original Board still stands in the world with its own Lane/Stop, so this also shows that
    // paths are resolved inside the new tree.
    EXPECT_EQ(r->target.get(), copy->find("Lane/Stop"));
    EXPECT_EQ(r->self.get(), copy.get());
    EXPECT_EQ(r->recorder.get(), copiedLane->getComponent<Recorder>());
    ASSERT_EQ(r->stops.size(), 4u);
    EXPECT_EQ(r->stops[0].get(), copiedLane);
    // Null entries are kept, not skipped; otherwise Stop would move from index 3 to 1.
    EXPECT_FALSE(r->stops[1]);
    EXPECT_FALSE(r->stops[2]);
    EXPECT_EQ(r->stops[3].get(), copy->find("Lane/Stop"));
    ASSERT_EQ(r->recorders.size(), 1u);
    EXPECT_EQ(r->recorders[0].get(), copiedLane->getComponent<Recorder>());
    // The paths are taken from the copy's root this time, so they match the first output although
    // they lead to other objects.
    json again = written(*r, *copy);
    // A rotation read back may differ in its last bits.
    again.erase("turn");
    out.erase("turn");
    EXPECT_EQ(again, out) << "writing what was read gives the same JSON";
}

TEST_F(SettingsJsonTest, AnEmptyReferenceIsWrittenAsNullAndReadsAsNone) {
    SceneObject& root = world.createObject("Root");
    auto& c = root.addComponent<AllFields>();
    json out = written(c, root);
    EXPECT_TRUE(out["target"].is_null());
    EXPECT_EQ(out["stops"], json::array());
    EXPECT_EQ(out["layers"], json::array());
    EXPECT_EQ(out["burst"], "") << "no template";
    // What is written for untouched fields, nulls and empty lists included, must be accepted by
    // the reader.
    EXPECT_EQ(refusal(out), "");
}

TEST_F(SettingsJsonTest, AMaskWithAnUnnamedLayerIsWrittenAsItsNumber) {
    SceneObject& root = world.createObject("Root");
    auto& c = root.addComponent<AllFields>();
    // All 32 bits are set, and some of those layers have no name. A list of names would lose them,
    // so the mask is written as 2^32 - 1.
    c.layers = LayerMask::everything();
    EXPECT_EQ(written(c, root)["layers"], 4294967295u);
    // The top bit alone is 2^31, which must come out as a positive number and not as a negative
    // int.
    c.layers = LayerMask{1u << 31};
    EXPECT_EQ(written(c, root)["layers"], 2147483648u);
}

TEST_F(SettingsJsonTest, NewKindsOfSettingsReadTheirFileForms) {
    struct Case {
        const char* settings;
        LayerMask layers;
        const char* burst;
        Vec3 euler;
    } cases[] = {
        {R"({"layers": ["UI", "Water"]})", {1u << 5 | 1u << 4}, "", {}},
        {R"({"layers": 6})", {6}, "", {}},
        {R"({"layers": 4294967295})", LayerMask::everything(), "", {}},
        {R"({"layers": []})", {}, "", {}},
        {R"({"burst": "Zintar/Coin"})", {}, "Zintar/Coin", {}},
        {R"({"turn": [0, 90, 0]})", {}, "", {0, 90, 0}},
        {R"({"turn": [10, 20, 30]})", {}, "", {10, 20, 30}},
    };
    // Names and numbers give the same kind of mask: UI and Water are bits 5 and 4, together 48,
    // while a plain 6 means bits 1 and 2. Each case sets one field, and the other columns hold the
    // defaults, so a setting that spills into another field fails too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        json entry = json::parse(c.settings);
        entry["type"] = "AllFields";
        auto tree = builder.build(json{{"name", "X"}, {"components", json::array({entry})}}, "test");
        ASSERT_TRUE(tree);
        auto* read = tree->getComponent<AllFields>();
        EXPECT_EQ(read->layers, c.layers);
        EXPECT_EQ(read->burst.path, c.burst);
        EXPECT_LT(Quat::angle(read->turn, Quat::euler(c.euler)), 1e-2f);
    }
}

TEST_F(SettingsJsonTest, BadValuesOfTheNewKindsAreRefusedNamingTheSetting) {
    // The mask limits are tested just outside: -1, and 4294967296, which is 2^32 and needs a 33rd
    // bit. Lists with a single bad entry are refused as a whole.
    struct Case {
        const char* settings;
        const char* expected;
    } cases[] = {
        {R"({"layers": ["UI", "Nowhere"]})", "unknown layer 'Nowhere'"},
        {R"({"layers": -1})", "between 0 and 4294967295"},
        {R"({"layers": 4294967296})", "between 0 and 4294967295"},
        {R"({"layers": "UI"})", "expected a list of layer names or a mask"},
        {R"({"layers": [5]})", "expected layer names"},
        {R"({"burst": "../secret"})", "would leave the asset folders"},
        {R"({"burst": "/etc/passwd"})", "would leave the asset folders"},
        {R"({"burst": 3})", "expected a template path"},
        {R"({"turn": [0, 90]})", "expected [x, y, z]"},
        {R"({"target": ["A", "B"]})", "expected one object path, not a list"},
        {R"({"target": 4})", "expected an object path"},
        {R"({"stops": [null, "Ghost"]})", "no object at 'Ghost'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string line = refusal(json::parse(c.settings));
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        // Stops at the opening quote, as the setting's name differs from case to case.
        EXPECT_NE(line.find("AllFields setting '"), std::string::npos) << line;
    }
}

// Numbers a file gives that the field cannot hold are type errors: they used to wrap around (an int of 4294967297
// read as 1) or become infinite (a float of 1e39).
TEST_F(SettingsJsonTest, NumbersBeyondTheirFieldsAreRefusedNamingFileObjectAndSetting) {
    // Most cases lie close to a limit: 4294967297 is 2^32 + 1, -2147483649 is one below the
    // smallest int, and 1e39 is above the largest float, about 3.4e38. 18446744073709551615 is
    // 2^64 - 1, too large even for a signed 64-bit number. The list and vector cases show that
    // elements are checked as well as single values.
    struct Case {
        const char* settings;
        const char* expected;
    } cases[] = {
        {R"({"count": 4294967297})", "setting 'count': the number 4294967297 is out of the integer range"},
        {R"({"count": -2147483649})", "setting 'count': the number -2147483649 is out of the integer range"},
        {R"({"speed": 1e39})", "setting 'speed': the number 1e+39 is beyond the range of a float"},
        {R"({"offset": [0, -1e39, 0]})", "setting 'offset': the number -1e+39 is beyond the range of a float"},
        {R"({"steps": [1, 18446744073709551615]})", "setting 'steps': the number 18446744073709551615 is out of"},
        {R"({"weights": [1e300]})", "setting 'weights': the number 1e+300 is beyond the range of a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string line = refusal(json::parse(c.settings));
        // The start of the line names the source given to build(), the object and the component,
        // so the bad entry can be found.
        EXPECT_NE(line.find("cannot load 'test': 'X' AllFields"), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
    // 1e400 is beyond a double as well, so the JSON library cannot parse it. With exceptions
    // turned off, parse gives a discarded value instead of throwing, and the build has to fail on
    // that.
    for (const char* transform : {R"({"scale": [1e39, 1, 1]})", R"({"position": [0, 0, 1e400]})"}) {
        SCOPED_TRACE(transform);
        log::clearRecent();
        EXPECT_FALSE(builder.build(json{{"name", "X"}, {"transform", json::parse(transform, nullptr, false)}}, "t"));
    }
}

TEST_F(SettingsJsonTest, ALayerIndexBeyondAnIntIsRefused) {
    log::clearRecent();
    // Cut to 32 bits this would be 1, a valid layer, so the range has to be checked on the full
    // number.
    EXPECT_FALSE(builder.build(json::parse(R"({"name": "X", "layer": 4294967297})"), "test"));
    EXPECT_NE(log::recent(1).at(0).text.find("'X': layer index the number 4294967297 is out of range (0 to 31)"),
              std::string::npos)
        << log::recent(1).at(0).text;
}

// A value outside a setting's range is an error line naming where, and the field keeps its default.
struct Ranged : Component {
    static constexpr std::string_view kTypeName = "Ranged";
    float mass = 1.0f;
    int count = 10;
    void settings(SettingsVisitor& s) override {
        // The limits themselves are allowed: the cases below accept a mass of 0 and counts of 0
        // and 100.
        s("mass", mass, SettingRange::atLeast(0));
        s("count", count, SettingRange::between(0, 100));
    }
};

TEST_F(SettingsJsonTest, ValuesOutOfASettingsRangeKeepTheDefaultAfterAnErrorLine) {
    // The fixture does not register this type, so the test does it before its first build.
    registry.add<Ranged>();
    struct Case {
        const char* settings;
        float mass;
        int count;
        const char* expected;
    } cases[] = {
        {R"({"mass": 2.5, "count": 100})", 2.5f, 100, nullptr},
        {R"({"mass": 0, "count": 0})", 0.0f, 0, nullptr},
        {R"({"mass": -1})", 1.0f, 10, "'Scenes/R' 'X' Ranged setting 'mass': -1 is out of range (0 or more)"},
        {R"({"count": 2000000000})", 1.0f, 10,
         "'X' Ranged setting 'count': 2000000000 is out of range (from 0 to 100)"},
    };
    // Unlike a type error, a value out of range still gives a tree. With a mass of -1 the
    // component keeps 1.0 and 10, and one error line is logged. 2000000000 fits an int, so it
    // passes the type check and is stopped by the range alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        json entry = json::parse(c.settings);
        entry["type"] = "Ranged";
        log::clearRecent();
        auto tree = builder.build(json{{"name", "X"}, {"components", json::array({entry})}}, "Scenes/R");
        ASSERT_TRUE(tree);
        auto* ranged = tree->getComponent<Ranged>();
        EXPECT_EQ(ranged->mass, c.mass);
        EXPECT_EQ(ranged->count, c.count);
        auto lines = log::recent(4);
        // A null expected text marks a case that must leave the log empty.
        if (!c.expected) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, log::Level::Error);
            EXPECT_NE(lines[0].text.find(c.expected), std::string::npos) << lines[0].text;
        }
    }
}

} // namespace
