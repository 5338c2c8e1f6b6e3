/*
 * Feeds text scripts to a ScriptDriver bound to a headless application, then checks the JSON
 * answers together with the state left in the world, store, clock and device. The fixture's run()
 * collects the answers, and tests pick them by position, so a line that gives no answer takes up
 * no index. Driver and application live for a whole test, which lets a later script see what an
 * earlier one changed. The later tests cover the usage patterns that decide how a line is split
 * into words and which lines are refused before their command runs.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/driver/script_driver.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/memory_store.hpp"
#include "support/headless_app.hpp"

using namespace platform;
using nlohmann::json;
using testing_support::HeadlessApp;

namespace {

struct Caption : Component {
    static constexpr std::string_view kTypeName = "Caption";
    // Text outside ASCII, so the tree test also covers its way through the JSON output and back.
    std::string text = "合成 2048";
    void describe(json& node) const override { node["text"] = text; }
};

// Settings that meet the object's own keys and each other's, and a run-time reading.
struct Gauge : Component {
    static constexpr std::string_view kTypeName = "Gauge";
    std::string name = "gauge";
    float level = 0.5f;
    Ref<SceneObject> target;
    // The keys are chosen to collide: "name" meets the object's own key, and two Gauges on one
    // object meet each other's "level" and "target".
    void settings(SettingsVisitor& s) override {
        s("name", name);
        s("level", level);
        s("target", target);
    }
    // Twice the level, so the value cannot be mistaken for the setting itself and tells which of
    // two Gauges wrote it.
    void describe(json& node) const override { node["reading"] = level * 2; }
};

struct DriverTest : ::testing::Test {
    HeadlessApp h{R"({"name": "Test", "children": [
        {"name": "Canvas", "children": [{"name": "BG", "layer": "UI", "tag": "Panel",
            "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
            "children": [{"name": "ScorePanel", "active": false}]}]}
    ]})"};
    // Declared after h because it is built from the application: members are constructed in this
    // order and destroyed in reverse.
    ScriptDriver driver{*h.app};

    // Runs a script and returns its answers, one JSON object per answered line.
    std::vector<json> run(const std::string& script, int* exitCode = nullptr) {
        std::istringstream in(script);
        std::ostringstream out;
        int code = driver.run(in, out);
        if (exitCode) *exitCode = code;
        std::vector<json> answers;
        std::istringstream lines(out.str());
        // json::parse throws on a line that is not valid JSON, so stray output fails the test that
        // caused it.
        for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
        return answers;
    }
};

TEST_F(DriverTest, FramesAndWaitAdvanceWholeFrames) {
    int code = -1;
    // The blank line and the comment give no answer, hence three answers for five lines. At 60
    // frames a second, 0.5 s is 30 frames (3 + 30 = 33), and 0.001 s is 0.06 of a frame, rounded
    // up to one (34).
    auto answers = run("frames 3\n\n# a comment\nwait 0.5\nwait 0.001\n", &code);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[0]["frame"], 3);
    EXPECT_EQ(answers[1]["frame"], 33);
    EXPECT_EQ(answers[2]["frame"], 34) << "a part of a frame is a whole frame";
    EXPECT_NEAR(answers[2]["time"].get<double>(), 34.0 / 60.0, 1e-4);
    EXPECT_EQ(code, 0);
}

TEST_F(DriverTest, TreeShowsSettingsAsASceneFileGivesThemThenRunTimeState) {
    SceneObject* bg = h.app->world().find("Canvas/BG");
    auto& first = bg->addComponent<Gauge>();
    first.target = bg->find("ScorePanel");
    // The second Gauge separates the two merge rules. For settings the first component wins, so
    // "level" stays 0.5. For describe the last write wins: the first Gauge gives a reading of 1.0,
    // then this one replaces it with 0.25 * 2 = 0.5.
    bg->addComponent<Gauge>().level = 0.25f;
    const json node = run("tree Canvas/BG\n")[0]["tree"];
    EXPECT_EQ(node["name"], "BG") << "the object's own keys are kept";
    EXPECT_EQ(node["level"], 0.5) << "the first component to give a key keeps it";
    EXPECT_EQ(node["target"], "Canvas/BG/ScorePanel") << "references as scene paths";
    EXPECT_EQ(node["reading"], 0.5) << "run-time state from describe";
    EXPECT_EQ(node["components"], json::array({"Gauge", "Gauge"}));
}

TEST_F(DriverTest, TreeDescribesObjectsAndTheirComponents) {
    h.app->world().find("Canvas/BG")->addComponent<Caption>();
    auto answers = run("tree Canvas/BG\ntree\n");
    ASSERT_EQ(answers.size(), 2u);
    const json& node = answers[0]["tree"];
    EXPECT_EQ(node["name"], "BG");
    EXPECT_EQ(node["path"], "Canvas/BG");
    EXPECT_EQ(node["active"], true);
    EXPECT_EQ(node["visible"], true);
    EXPECT_EQ(node["layer"], "UI");
    EXPECT_EQ(node["tag"], "Panel");
    EXPECT_EQ(node["pos"], json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(node["scale"], json::array({2.0, 2.0, 2.0}));
    // Position and scale must come back exactly, while the angle is allowed a small error.
    EXPECT_NEAR(node["euler"][1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(node["components"], json::array({"Caption"}));
    EXPECT_EQ(node["text"], "合成 2048");
    ASSERT_EQ(node["children"].size(), 1u);
    EXPECT_EQ(node["children"][0]["active"], false);
    // With a path "tree" holds one object; without one it holds an array, hence the extra index.
    EXPECT_EQ(answers[1]["tree"][0]["name"], "Canvas") << "without a path, every root";
}

TEST_F(DriverTest, StoreCommandsKeepOneValuePerType) {
    // One key holds an int and a string side by side, and setting one leaves the other alone. A
    // single space after the type is the separator, so the second space and the trailing one
    // belong to the value. A type that was not set, or was deleted, answers null rather than an
    // error.
    auto answers = run("store set Key_Gold int 120\n"
                       "store set Key_Gold string  \"a b\" c \n"
                       "store get Key_Gold int\n"
                       "store get Key_Gold string\n"
                       "store get Key_Gold float\n"
                       "store del Key_Gold\n"
                       "store get Key_Gold int\n");
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[2]["value"], 120);
    EXPECT_EQ(answers[3]["value"], " \"a b\" c ") << "the rest of the line as written";
    EXPECT_TRUE(answers[4]["value"].is_null());
    EXPECT_TRUE(answers[6]["value"].is_null());
}

TEST_F(DriverTest, ShowHideAndDestroyWorkOnTheObjectsOwnFlag) {
    World& world = h.app->world();
    auto answers = run("show Canvas/BG/ScorePanel\nhide Canvas/BG\ntree Canvas/BG\n");
    ASSERT_EQ(answers.size(), 3u);
    // Compares the whole object: show answers with nothing besides "ok".
    EXPECT_EQ(answers[0], json::parse(R"({"ok": true})"));
    EXPECT_TRUE(world.find("Canvas/BG/ScorePanel")->activeSelf());
    EXPECT_FALSE(world.find("Canvas/BG/ScorePanel")->activeInHierarchy()) << "its parent is hidden now";
    EXPECT_EQ(answers[2]["tree"]["active"], false);
    // The tree reports each object's own flag, so the panel still counts as active under its
    // hidden parent.
    EXPECT_EQ(answers[2]["tree"]["children"][0]["active"], true);

    // Destruction is deferred. The second destroy comes before any frame has run and is refused,
    // though the object has not been removed yet; the frame then removes it, so the tree command
    // no longer finds the path. answers[2] belongs to the frames command.
    answers = run("destroy Canvas/BG\ndestroy Canvas/BG\nframes 1\ntree Canvas/BG\n");
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[1]["ok"], false) << "already on its way out";
    EXPECT_EQ(answers[3]["ok"], false) << "gone at the end of the frame";
    EXPECT_EQ(world.find("Canvas/BG"), nullptr);
}

TEST_F(DriverTest, ClockSetPinsTheWallClock) {
    auto answers = run("clock set 1700000000.25\n");
    EXPECT_EQ(answers[0]["ok"], true);
    // The fraction survives in milliseconds (.25 s is 250 ms) and is dropped from the whole
    // seconds.
    EXPECT_EQ(h.app->device().wallClockMilliseconds(), 1'700'000'000'250);
    EXPECT_EQ(h.app->device().wallClockSeconds(), 1'700'000'000);
}

TEST(DriverClockOption, TheStartOptionPinsTheClock) {
    AppOptions options;
    options.headless = true;
    options.clock = 86'400.5;
    // The clock is pinned by construction alone; start() is not called here.
    Application app(options, std::make_unique<MemoryStore>());
    EXPECT_EQ(app.device().wallClockMilliseconds(), 86'400'500);
}

TEST_F(DriverTest, ErrorsAnswerNotOkAndEndWithExitCodeTwo) {
    const char* bad[] = {"dance",
                         "frames",
                         "frames -1",
                         "frames x",
                         "wait soon",
                         "tree No/Such",
                         "store get K bool",
                         "store set K int 1.5",
                         "store frobnicate",
                         "log many",
                         "show",
                         "hide No/Such",
                         "destroy",
                         "clock set",
                         "clock set x",
                         "clock get"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        // Starts at 0, the success code, so the check for 2 below passes only if run() reports the
        // failure.
        int code = 0;
        auto answers = run(std::string(line) + "\n", &code);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]["ok"], false);
        EXPECT_TRUE(answers[0]["error"].is_string());
        EXPECT_EQ(code, 2);
    }
}

TEST_F(DriverTest, QuitStopsTheScriptAndLogShowsRecentLines) {
    // The recent lines belong to the process, not to the fixture, so other tests may have left
    // some.
    log::clearRecent();
    log::warn("something odd");
    auto answers = run("log 1\nquit\nframes 5\n");
    // Two answers for three lines: quit is answered itself, and the frames command after it is not
    // run.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["lines"], json::parse(R"([{"level": "warning", "text": "something odd"}])"));
    EXPECT_TRUE(driver.quit());
}

TEST_F(DriverTest, AddedCommandsPlugIn) {
    // Word 0 is the command's name, so the text starts at word 1. The handler returns only its own
    // keys and the driver adds "ok". No usage is given here, and the number of words is not
    // restricted.
    driver.add("ping", [](DriverCall& call) { return json{{"echo", call.restFrom(1, "text")}}; });
    auto answers = run("ping hello world\n");
    EXPECT_EQ(answers[0], json::parse(R"({"ok": true, "echo": "hello world"})"));
}

// Extra words used to be ignored silently: "frames 10 20" ran ten frames.
TEST_F(DriverTest, ExtraWordsAreAnErrorBeforeTheCommandRuns) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each error quotes the usage that the line matched and then the surplus: in "frames 10 20"
    // the 10 fills N and '20' is left over.
    const Case cases[] = {
        {"frames 10 20", "extra words after frames N: '20'"},
        {"wait 1 second", "extra words after wait SECONDS: 'second'"},
        {"store get K int please", "extra words after store get KEY int|float|string: 'please'"},
        {"store set K int 5 6", "extra words after store set KEY int|float VALUE: '6'"},
        {"store del K L", "extra words after store del KEY: 'L'"},
        {"log 5 6", "extra words after log [N]: '6'"},
        {"clock set 1 2", "extra words after clock set UNIX_SECONDS: '2'"},
        {"quit now", "extra words after quit: 'now'"},
        {"host calls all", "extra words after host calls: 'all'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The rows share one application, so the count is compared with its value just before the
        // line, not with zero.
        const auto frame = h.app->clock().frameCount();
        auto answers = run(std::string(c.line) + "\n");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]["ok"], false);
        EXPECT_EQ(answers[0]["error"], c.error);
        EXPECT_EQ(h.app->clock().frameCount(), frame) << "nothing ran";
        // Matters for "quit now", which must be refused without setting the flag.
        EXPECT_FALSE(driver.quit());
    }
}

TEST_F(DriverTest, APathOrTextAtTheEndTakesTheRestOfTheLine) {
    h.app->world().createObject("Two Words");
    // Inner, leading and trailing spaces of the string are all kept, apart from the one separator
    // after the type.
    auto answers = run("tree Two Words\nstore set K string  spaced  out \nstore get K string\nhide Two Words\n");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["tree"]["name"], "Two Words");
    EXPECT_EQ(answers[2]["value"], " spaced  out ");
    EXPECT_EQ(answers[3]["ok"], true);
    EXPECT_FALSE(h.app->world().find("Two Words")->activeSelf());
}

// A path followed by numbers: the path is everything before the last two words.
TEST_F(DriverTest, APathBeforeTheLastWordsTakesEveryWordBetween) {
    driver.add("nudge",
               [](DriverCall& call) {
                   return json{{"path", call.word(1, "path")},
                               {"dx", call.numberWord(2, "dx")},
                               {"dy", call.numberWord(3, "dy")},
                               {"words", call.wordCount()}};
               },
               {"nudge PATH... DX DY"});
    // PATH... counts as one word whatever it spans: "Canvas/My  Button" keeps its double space,
    // and with the name, DX and DY that makes 4. Words are handed out from the end, so in "nudge 1
    // 2" the numbers fill DX and DY and leave nothing for the path, which needs at least one word.
    auto answers = run("nudge Canvas/My  Button 3 -4\nnudge Canvas 1 2\nnudge 1 2\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], json::parse(R"({"ok": true, "path": "Canvas/My  Button", "dx": 3, "dy": -4, "words": 4})"));
    EXPECT_EQ(answers[1]["path"], "Canvas");
    EXPECT_EQ(answers[2]["ok"], false) << "no path at all";
}

TEST(DriverSyntax, MalformedUsagesAreRefusedWhenTheCommandIsAdded) {
    // An open-ended word may be followed by single placeholders, as the accepted usages below
    // show, but not by a second open-ended word or a fixed one. A required word may not follow an
    // optional one, and a fixed word cannot be open-ended.
    for (const char* usage : {"", "go PATH... REST...", "go PATH... now", "go [N] M", "go now...", "go ||"}) {
        SCOPED_TRACE(usage);
        EXPECT_THROW(DriverSyntax({usage}), std::invalid_argument);
    }
    EXPECT_NO_THROW(DriverSyntax({"go [PATH...]", "go to X Y", "go PATH... DX DY"}));
}

// "wait 1e19" used to convert a frame count beyond the integer range, and "wait 1e9" ran for hours.
TEST_F(DriverTest, NumbersBeyondTheirRangeAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The frame limit is the longest wait in frames: 86400 s * 60 = 5184000. 2000000000 fits a
    // 32-bit int and fails on that limit, while 99999999999 does not fit and is reported as no
    // integer. NaN needs its own row because every ordered comparison with it is false, so a check
    // for "below 0 or above the limit" would let it pass.
    const Case cases[] = {
        {"wait 1e19", "seconds must be a number from 0 to 86400, not 1e+19"},
        {"wait 1e9", "seconds must be a number from 0 to 86400"},
        {"wait 86400.5", "seconds must be a number from 0 to 86400"},
        {"wait -1", "seconds must be a number from 0 to 86400"},
        {"wait nan", "seconds must be a number"},
        {"frames 2000000000", "frame count must be at most 5184000 (a day of frames)"},
        {"frames 99999999999", "frame count must be an integer"},
        {"clock set 1e300", "Unix seconds must be a number from 0 to 253402300799"},
        {"clock set -5", "Unix seconds must be a number from 0 to 253402300799"},
        {"log 99999999999", "line count must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto frame = h.app->clock().frameCount();
        auto answers = run(std::string(c.line) + "\n");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]["ok"], false);
        // Looks for a part of the message, since most rows give only its beginning.
        EXPECT_NE(answers[0]["error"].get<std::string>().find(c.error), std::string::npos) << answers[0]["error"];
        EXPECT_EQ(h.app->clock().frameCount(), frame);
    }
}

} // namespace
