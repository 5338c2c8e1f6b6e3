/*
 * Drives the demo scene through text commands and judges it by the JSON that comes back. A test
 * opens a section by its tab, clicks buttons inside it, and then compares the section's own state
 * with the texts on screen and, for stored values, with the raw entry in the key-value store.
 * GoogleTest builds a new fixture for each test, so each starts with its own application and an
 * empty in-memory store.
 */
#include <gtest/gtest.h>

#include <string>

#include "demo_fixture.hpp"
#include "platform/core/log.hpp"

using demo_test::DemoTest;
using nlohmann::json;

namespace {

// Every section is opened once: each finds its buttons and texts, and nothing warns.
TEST_F(DemoTest, EverySectionOpensWithoutAWarning) {
    // Start-up has already logged by now; emptying the recent lines leaves only what opening the
    // sections writes.
    platform::log::clearRecent();
    for (const char* name :
         {"Storage", "CheckIn", "Settings", "Turntable", "Tools", "Adverts", "Tracking", "Compliance", "Panels"}) {
        SCOPED_TRACE(name);
        open(name);
        EXPECT_EQ(run("tree Canvas/Demo")["tree"]["current"], name);
        EXPECT_TRUE(section(name)["visible"]);
        EXPECT_FALSE(result(name).empty()) << "the section says what it does";
    }
    // The level must equal Info, so errors fail here as well as warnings, and the offending text
    // is printed.
    for (const auto& line : platform::log::recent(200)) EXPECT_EQ(line.level, platform::log::Level::Info) << line.text;
}

TEST_F(DemoTest, StorageSetsGetsAndDeletesATypedKeyAndListsTheRegistry) {
    open("Storage");
    click("Storage", "Kinds/String");
    click("Storage", "Buttons/Set");
    // Reading the store directly shows that the click wrote the value, independently of the
    // section's own result text.
    EXPECT_EQ(run("store get Zintardemo_string string")["value"], "hello 1");
    click("Storage", "Buttons/Get");
    EXPECT_EQ(result("Storage"), "Got Zintardemo_string = hello 1");
    const std::string registry = run("tree Canvas/Demo/Sections/Storage/Registry")["tree"]["text"];
    EXPECT_NE(registry.find("Zintardemo_string  (string)"), std::string::npos) << registry;

    click("Storage", "Buttons/Delete");
    EXPECT_TRUE(run("store get Zintardemo_string string")["value"].is_null());
    const std::string after = run("tree Canvas/Demo/Sections/Storage/Registry")["tree"]["text"];
    // Searches for the bare key without its type, so any leftover mention in the registry text
    // fails.
    EXPECT_EQ(after.find("Zintardemo_string"), std::string::npos) << after;
}

TEST_F(DemoTest, CheckInMarksTodayAndTheNextDayComesWithTheClock) {
    open("CheckIn");
    // The array counts from zero while the day nodes count from one: days[0] belongs to Day1,
    // days[1] to Day2.
    EXPECT_EQ(section("CheckIn")["days"][0], "CHECKING");
    click("CheckIn", "Buttons/CheckIn");
    json days = section("CheckIn");
    EXPECT_EQ(days["days"][0], "CHECKED");
    EXPECT_EQ(days["checkedToday"], true);
    EXPECT_EQ(result("CheckIn"), "Day 1 checked in");
    EXPECT_EQ(run("tree Canvas/Demo/Sections/CheckIn/Days/Day1/State")["tree"]["text"], "Done");

    // 86400 seconds are one day, so noon UTC on 10 March becomes noon on 11 March. Reload is then
    // clicked before the days are read again.
    run("clock set " + std::to_string(demo_test::kClock + 86400));
    click("CheckIn", "Buttons/Reload");
    days = section("CheckIn");
    EXPECT_EQ(days["days"][1], "CHECKING");
    EXPECT_EQ(days["today"], 2);
    EXPECT_EQ(run("tree Canvas/Demo/Sections/CheckIn/Days/Day2/State")["tree"]["text"], "Today");
}

TEST_F(DemoTest, SettingsSwitchTheAudioManagerThroughStorageAndPlayTheMusicLoop) {
    open("Settings");
    click("Settings", "Buttons/PlayMusic");
    run("frames 2");
    std::string sounds = run("tree Sound")["tree"].dump();
    // The closing quote in the search text pins the end of the clip's name, so a longer name
    // beginning with "bg" would not match.
    EXPECT_NE(sounds.find("/audio/bg\""), std::string::npos) << sounds;
    EXPECT_NE(sounds.find("\"loop\":true"), std::string::npos) << sounds;

    click("Settings", "Switches/Music");
    run("frames 2");
    EXPECT_EQ(section("Settings")["music"], false);
    EXPECT_EQ(run("store get Key_BgMusic string")["value"], "0");
    sounds = run("tree Sound")["tree"].dump();
    EXPECT_EQ(sounds.find("/audio/bg\""), std::string::npos) << "the music stops with its switch: " << sounds;

    click("Settings", "Switches/Sound");
    EXPECT_EQ(section("Settings")["sound"], false);
    // The label is checked beside the state, since a switch could change its flag and leave the
    // old text showing.
    EXPECT_EQ(run("tree Canvas/Demo/Sections/Settings/Switches/Sound/Label")["tree"]["text"], "Sound: off");
    click("Settings", "Buttons/TestSound");
    run("frames 1");
    EXPECT_EQ(result("Settings"), "Sound is off: nothing plays");
    sounds = run("tree Sound")["tree"].dump();
    EXPECT_EQ(sounds.find("/audio/click\""), std::string::npos) << sounds;
}

TEST_F(DemoTest, ToolsShowTheirResultsForFixedInputs) {
    open("Tools");
    click("Tools", "Buttons/Angles");
    // 180 degrees is pi, printed to six decimals.
    EXPECT_NE(result("Tools").find("AngleToRadians(180) = 3.141593"), std::string::npos) << result("Tools");
    click("Tools", "Buttons/RelativeTime");
    EXPECT_NE(result("Tools").find("now − 3 days → 3天前"), std::string::npos) << result("Tools");
    click("Tools", "Buttons/Shuffle");
    const std::string shuffled = result("Tools");
    EXPECT_NE(shuffled.find("RandomList(1…8): "), std::string::npos) << shuffled;
    for (char n = '1'; n <= '8'; ++n) EXPECT_NE(shuffled.find(n), std::string::npos) << "every item stays";
}

} // namespace
