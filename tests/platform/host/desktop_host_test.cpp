/*
 * Checks the desktop host without any UI: method calls by name, advert countdowns and their
 * answers, the journal of actions, and the loading of its settings. A call must match a method in
 * name, argument kinds and result kind, otherwise it fails and changes nothing. Requests for a
 * video are answered by messages to the Inbox in a later frame, so those tests step HostWorld by
 * hand. Settings come from JSON laid over built-in defaults; their tests read the recent log lines
 * to tell a fallback with an error from a normal load.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_test_world.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/resources/resources.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using namespace std::string_literals;
using host_test::HostWorld;
using host_test::Inbox;
using host_test::logged;
using nlohmann::json;

namespace {

// The exact text the receiver gets; a changed key order would fail the comparison even if the JSON
// meant the same.
constexpr const char* kWatched = R"({"code":2200,"flag":1,"action_id":-1})";
constexpr const char* kClosed = R"({"code":2200,"flag":0,"action_id":-1})";

struct DesktopHostTest : ::testing::Test {
    HostWorld h{std::make_unique<DesktopHost>()};
    DesktopHost& host = static_cast<DesktopHost&>(h.bridge.host());
    Inbox& inbox = h.receiverObject();

    void requestVideo() { ASSERT_TRUE(host.callVoid("callPay", {kActionAdWatch}).ok); }
    // A wrong count is recorded but does not stop the test, so the empty case is caught before
    // back() is called.
    std::string onlyAnswer() {
        EXPECT_EQ(inbox.received.size(), 1u);
        return inbox.received.empty() ? std::string() : inbox.received.back().text;
    }
    json journal() {
        json entries = json::array();
        for (const auto& r : host.journal()) entries.push_back(toJson(r));
        return entries;
    }
};

TEST_F(DesktopHostTest, RewardedVideoWatchedToTheEndAnswersFlagOneAfterItsCountdown) {
    // Puts the request after frame 1. The 5 s advert then needs 300 frames of 1/60 s, so the
    // answer is due in frame 301.
    h.frame();
    requestVideo();
    EXPECT_EQ(host.videoState(), VideoState::Playing);
    EXPECT_DOUBLE_EQ(host.secondsLeft(), 5.0);
    EXPECT_TRUE(inbox.received.empty()) << "the answer never comes inside the call";

    // Game time stopped: the advert counts real time.
    h.world.clock().setTimeScale(0.0f);
    h.frames(299);
    EXPECT_EQ(host.videoState(), VideoState::Playing);
    EXPECT_NEAR(host.secondsLeft(), 1.0 / 60, 1e-4);
    EXPECT_TRUE(inbox.received.empty());

    h.frame();
    EXPECT_EQ(host.videoState(), VideoState::Idle);
    EXPECT_EQ(onlyAnswer(), kWatched) << "the host's own text, key order included";
    EXPECT_EQ(inbox.received[0].frame, 301);
    EXPECT_EQ(inbox.received[0].thread, std::this_thread::get_id());
}

TEST_F(DesktopHostTest, ClosingTheAdvertEarlyAnswersFlagZeroOnTheNextFrame) {
    requestVideo();
    h.frames(10);
    EXPECT_TRUE(host.closeVideo());
    EXPECT_EQ(host.videoState(), VideoState::Idle);
    // The state changes inside closeVideo, but the message waits for the next frame, so receivers
    // are not entered from within the call.
    EXPECT_TRUE(inbox.received.empty());
    h.frame();
    EXPECT_EQ(onlyAnswer(), kClosed);
    EXPECT_FALSE(host.closeVideo()) << "nothing left to close";
    h.frames(400);
    EXPECT_EQ(inbox.received.size(), 1u) << "a closed advert does not answer again";
}

TEST_F(DesktopHostTest, ASecondAdvertWhilePlayingIsRefusedWithFlagZero) {
    requestVideo();
    // The refused request gets its own answer, worded like an early close. One frame is far too
    // short for the first advert to finish, so the single message must be the refusal.
    requestVideo();
    h.frame();
    EXPECT_EQ(onlyAnswer(), kClosed);
    EXPECT_EQ(host.videoState(), VideoState::Playing) << "the first one plays on";
}

// Kinds are compared exactly, with no conversion: showPauseAd takes (bool, float), so the int 120
// is refused. showResultAd has both a float and an int form, and the error lists both. The result
// kind counts too: getValue2 returns int, so asking for bool fails.
TEST_F(DesktopHostTest, CallsMustMatchAMethodByNameAndKinds) {
    struct Case {
        const char* method;
        std::vector<HostValue> args;
        HostKind result;
        const char* error;
    };
    const Case cases[] = {
        // Names the host does not have, close as they are to real ones.
        {"getConfigValue", {"channel"s}, HostKind::String, "has no method 'getConfigValue'"},
        {"getIntegerValue", {"rate_index"s}, HostKind::Int, "has no method 'getIntegerValue'"},
        {"vibrate", {40}, HostKind::Void, "has no method 'vibrate'"},
        {"getValue", {"isAudit"s}, HostKind::Int, "has no method 'getValue'"},
        // Real names with other kinds.
        {"callPay", {2200, 7}, HostKind::Void, "is void (int), not void (int, int)"},
        {"callAndroid", {"2102"s}, HostKind::Void, "not void (string)"},
        {"getValue2", {"isAudit"s}, HostKind::Bool, "is int (string), not bool (string)"},
        {"getBooleanValue", {"isAudit"s}, HostKind::Int, "is bool (string), not int (string)"},
        {"showPauseAd", {true, 120}, HostKind::Void, "is void (bool, float), not void (bool, int)"},
        {"showResultAd", {true, "x"s}, HostKind::Void, "is void (bool, float) or void (bool, int), not"},
        {"callLevel", {"normal"s, 3}, HostKind::Void, "is void (string, int, int), not void (string, int)"},
        {"closeNativeView", {1}, HostKind::Void, "is void (), not void (int)"},
        {"getHeader", {}, HostKind::Void, "is string (), not void ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto result = host.call(c.method, c.args, c.result);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
    EXPECT_EQ(host.videoState(), VideoState::Idle);
    EXPECT_FALSE(host.bannerVisible());
    EXPECT_FALSE(host.interstitialVisible());
    EXPECT_TRUE(host.journal().empty()) << "failed calls did nothing";

    EXPECT_FALSE(host.callInt("getScore").ok);
    EXPECT_TRUE(logged(log::Level::Warning, "com.util.JsUtil.getScore failed: com.util.JsUtil has no method"));
}

// Stored kinds are converted on reading: the bool isShowRate is "0" as a string. Numeric getters
// return -1 for a missing key, and getValue2 also for text that is no number; for a missing key
// getBooleanValue returns false and getStringValue empty text.
TEST_F(DesktopHostTest, GettersReadTheConfigurationInTheirOwnKind) {
    struct Case {
        const char* method;
        const char* key;
        HostValue expected;
    };
    const Case cases[] = {
        {"getStringValue", "channel", "desktop"s},
        {"getStringValue", "isbn", ""s},
        {"getStringValue", "isAudit", "1"s},
        {"getStringValue", "isShowRate", "0"s},
        {"getStringValue", "noSuchKey", ""s},
        {"getValue2", "isOpenVideo", 1},
        {"getValue2", "AgeAppropriate", 8},
        {"getValue2", "isProtocol", 1},
        {"getValue2", "noSuchKey", -1},
        {"getValue2", "channel", -1},
        {"getIngterValue", "rate_index", 3},
        {"getIngterValue", "rate_interval", 5},
        {"getIngterValue", "noSuchKey", -1},
        {"getBooleanValue", "isOpenVideo", true},
        {"getBooleanValue", "isVerified", false},
        {"getBooleanValue", "isShowRate", false},
        {"getBooleanValue", "noSuchKey", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.key);
        // The kind of the expected value is the result kind asked for, so a row also checks that
        // the getter has that signature.
        auto result = host.call(c.method, {std::string(c.key)}, kindOf(c.expected));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.value, c.expected);
    }
    EXPECT_TRUE(logged(log::Level::Warning, "config value 'channel' = \"desktop\" is no number"));
    EXPECT_TRUE(host.journal().empty()) << "queries are not journalled";

    auto header = host.callString("getHeader");
    ASSERT_TRUE(header.ok);
    EXPECT_TRUE(json::parse(header.value).is_object());
}

TEST_F(DesktopHostTest, ActionCodesDriveTheBannerAndEveryActionIsJournalled) {
    // Journal entries carry the frame number at the time of the call, so stepping 2 and then 1
    // more puts the first entry at 2 and the rest at 3.
    h.frames(2);
    host.callVoid("callAndroid", {kActionBannerShow});
    EXPECT_TRUE(host.bannerVisible());
    h.frame();
    host.callVoid("callAndroid", {kActionRate});
    EXPECT_TRUE(logged(log::Level::Info, "store rating requested"));
    host.callVoid("callAndroid", {10});
    host.callVoid("callAndroid", {2106});
    host.callVoid("callAndroid", {kActionBannerHide});
    EXPECT_FALSE(host.bannerVisible());
    EXPECT_FALSE(logged(log::Level::Warning, "unknown action code")) << "all of those are known codes";

    host.callVoid("callAndroid", {4242});
    EXPECT_TRUE(logged(log::Level::Warning, "callAndroid with unknown action code 4242"));
    // The same number, 2102, shows the banner through callAndroid but is unknown to callPay.
    host.callVoid("callPay", {kActionBannerShow});
    EXPECT_TRUE(logged(log::Level::Warning, "callPay with unknown action code 2102"));
    EXPECT_FALSE(host.bannerVisible()) << "banner codes belong to callAndroid";
    EXPECT_EQ(host.videoState(), VideoState::Idle);

    // Unknown codes are journalled as well: the call itself matched a method, so 4242 and the
    // misplaced 2102 both appear.
    EXPECT_EQ(journal(), json::parse(R"([
        {"method": "callAndroid", "args": [2102], "frame": 2},
        {"method": "callAndroid", "args": [1201], "frame": 3},
        {"method": "callAndroid", "args": [10], "frame": 3},
        {"method": "callAndroid", "args": [2106], "frame": 3},
        {"method": "callAndroid", "args": [2103], "frame": 3},
        {"method": "callAndroid", "args": [4242], "frame": 3},
        {"method": "callPay", "args": [2102], "frame": 3}])"));
    EXPECT_TRUE(inbox.received.empty());
}

TEST_F(DesktopHostTest, InterstitialsVibrationAndReportsGoToTheJournal) {
    const struct {
        const char* method;
        std::vector<HostValue> args;
    } interstitials[] = {
        {"showPauseAd", {true, 120.5f}},
        {"showResultAd", {false, 80.0f}},
        {"showResultAd", {false, 80}},
        {"showOtherSpotsAd", {"Other"s}},
    };
    // Each row must open the interstitial by itself, so it is closed again before the next one;
    // otherwise the visibility check would pass on what the previous row left up.
    for (const auto& c : interstitials) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(host.callVoid(c.method, c.args).ok);
        EXPECT_TRUE(host.interstitialVisible());
        EXPECT_TRUE(host.closeInterstitial());
        EXPECT_FALSE(host.interstitialVisible());
    }
    EXPECT_FALSE(host.closeInterstitial()) << "nothing left to close";

    host.callVoid("Vibrate", {40});
    host.callVoid("Vibrate", {15});
    EXPECT_EQ(host.vibrationCount(), 2);
    host.callVoid("callLevel", {"normal"s, 4, 1});
    host.callVoid("gameEvent", {"shop_open"s});
    host.callVoid("showNativeView", {300.0f});
    host.callVoid("closeNativeView");

    json entries = journal();
    // Four interstitials come first at indices 0 to 3, then two Vibrate calls at 4 and 5, and four
    // more calls, 10 in all. Frame is 0 since no frame has run, and closing an interstitial from
    // the test adds no entry.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[2]["args"], json::parse("[false, 80]"));
    EXPECT_EQ(entries[5], json::parse(R"({"method": "Vibrate", "args": [15], "frame": 0})"));
    EXPECT_EQ(entries[6]["args"], json::parse(R"(["normal", 4, 1])"));
    EXPECT_EQ(entries[9]["method"], "closeNativeView");
    EXPECT_FALSE(logged(log::Level::Warning, "")) << "all of them are host methods";
}

struct SettingsFileTest : ::testing::Test {
    testing_support::TempDir assets;
    Resources resources{{assets.path()}};
    // Drops log lines from earlier tests, so that a match in logged() comes from this one.
    void SetUp() override { log::clearRecent(); }
};

TEST_F(SettingsFileTest, TheShippedFileHoldsTheBuiltInValues) {
    // Reads the real assets folder, not the temporary one. This keeps the file and the built-in
    // defaults from drifting apart: a value added to one has to be added to the other, and the
    // count of 11 raised.
    Resources shipped({ZINTAR_ASSETS_DIR});
    DesktopHostSettings s = DesktopHostSettings::load(shipped);
    EXPECT_FALSE(logged(log::Level::Error, "desktop host"));
    EXPECT_FALSE(logged(log::Level::Warning, "desktop host"));
    DesktopHostSettings d = DesktopHostSettings::defaults();
    EXPECT_EQ(s.config, d.config) << "same values and the same kinds";
    EXPECT_EQ(s.config.size(), 11u);
    EXPECT_EQ(s.videoSeconds, d.videoSeconds);
}

TEST_F(SettingsFileTest, FileValuesOverlayTheDefaultsInTheirKnownKinds) {
    // Known keys take the kind of their default: 7 becomes "7" for channel, "1" becomes 1 for
    // isAudit, 1 becomes true for isShowRate, 4.0 becomes 4 for rate_index. The unknown key extra
    // keeps its text and draws a warning.
    assets.write("host/desktop-host.json", R"({
        "config": {"channel": 7, "isbn": "line one~line two~line three", "isAudit": "1", "isShowRate": 1,
                   "isVerified": true, "rate_index": 4.0, "extra": "x"},
        "videoSeconds": 0.5})");
    DesktopHost host(DesktopHostSettings::load(resources));
    const auto& config = host.settings().config;
    EXPECT_EQ(config.at("channel"), HostValue("7"s));
    EXPECT_EQ(config.at("isAudit"), HostValue(1));
    EXPECT_EQ(config.at("isShowRate"), HostValue(true));
    EXPECT_EQ(config.at("isVerified"), HostValue(1));
    EXPECT_EQ(config.at("rate_index"), HostValue(4));
    EXPECT_EQ(config.at("extra"), HostValue("x"s));
    EXPECT_EQ(config.at("isOpenVideo"), HostValue(1)) << "not in the file";

    EXPECT_EQ(host.callString("getStringValue", {"isbn"s}).value, "line one~line two~line three");
    // isAudit is stored as the int 1 and isShowRate as true, yet either can be read through the
    // other kind's getter.
    EXPECT_TRUE(host.callBool("getBooleanValue", {"isAudit"s}).value);
    EXPECT_EQ(host.callInt("getValue2", {"isShowRate"s}).value, 1);
    host.callVoid("callPay", {kActionAdWatch});
    EXPECT_DOUBLE_EQ(host.secondsLeft(), 0.5);
    EXPECT_FALSE(logged(log::Level::Error, "desktop host"));
    EXPECT_TRUE(logged(log::Level::Warning, "'extra' is not a value the host knows"));
}

TEST_F(SettingsFileTest, MalformedOrMissingFilesGiveDefaultsAndAnError) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
        const char* error;
    };
    // Text that cannot be parsed is reported as unreadable, while a parsed file gets an error
    // naming the bad key. 1e39 fits a double but neither a float nor an int, so it fails as a
    // value; 1e400 overflows even a double, so reading the file fails. An advert length must lie
    // from 0 to 3600 seconds, which rules out -1 and 1e300.
    const Case cases[] = {
        {"missing", nullptr, "unreadable: using the built-in values"},
        {"not JSON", "{\"config\": {", "unreadable: using the built-in values"},
        {"not an object", "[1, 2]", "unreadable: using the built-in values"},
        {"config not an object", R"({"config": "desktop"})", "'config' must map keys to values"},
        {"not a scalar", R"({"config": {"channel": ["a"]}})", "config value 'channel' = a list of 1 must be string"},
        {"not a number", R"({"config": {"trackNum": "many"}})",
         "config value 'trackNum' = the text \"many\" must be int"},
        {"not a boolean", R"({"config": {"isShowRate": "maybe"}})", "'isShowRate' = the text \"maybe\" must be bool"},
        {"out of range", R"({"config": {"trackNum": 99999999999}})", "'trackNum' = the number 99999999999 must be int"},
        {"beyond a float", R"({"config": {"trackNum": 1e39}})", "'trackNum' = the number 1e+39 must be int"},
        {"bad length", R"({"videoSeconds": -1})", "'videoSeconds' must be a number"},
        {"endless advert", R"({"videoSeconds": 1e300})", "'videoSeconds' must be a number of seconds from 0 to 3600"},
        {"beyond a double", R"({"videoSeconds": 1e400})", "unreadable: using the built-in values"},
    };
    const DesktopHostSettings defaults = DesktopHostSettings::defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no row finds another's file; the log is cleared too, so
        // the error found belongs to this row.
        testing_support::TempDir dir;
        if (c.text) dir.write("host/desktop-host.json", c.text);
        Resources files({dir.path()});
        log::clearRecent();
        DesktopHostSettings s = DesktopHostSettings::load(files);
        EXPECT_TRUE(logged(log::Level::Error, c.error));
        EXPECT_EQ(s.config, defaults.config);
        EXPECT_EQ(s.videoSeconds, defaults.videoSeconds);
    }
}

// A million nested lists in a value once overflowed the stack where the error line printed the value whole.
TEST_F(SettingsFileTest, AFileNestedAMillionDeepGivesDefaultsNamingTheFile) {
    assets.write("host/desktop-host.json",
                 R"({"config": {"channel": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}}");
    DesktopHostSettings s = DesktopHostSettings::load(resources);
    // The text before the brackets is 23 characters, so column 86 is the 63rd bracket. With the
    // two objects around it that is the 65th level, where reading stops, long before the
    // millionth.
    EXPECT_TRUE(logged(log::Level::Error, "desktop-host.json' is not usable JSON: line 1, column 86: nested deeper"));
    EXPECT_EQ(s.config, DesktopHostSettings::defaults().config);
}

TEST_F(SettingsFileTest, ErrorLinesQuoteLittleOfALongValue) {
    assets.write("host/desktop-host.json", R"({"config": {"channel": [")" + std::string(100'000, 'x') + R"("]}})");
    DesktopHostSettings::load(resources);
    ASSERT_TRUE(logged(log::Level::Error, "config value 'channel'"));
    // The value is 100,000 characters long, so a line below 200 shows that it was cut.
    for (const auto& line : log::recent(8)) EXPECT_LT(line.text.size(), 200u);
}

TEST_F(SettingsFileTest, DefaultHostOnThisSystemIsTheDesktopOne) {
    // The temporary folder has no settings file, so the host runs on defaults and the error below
    // is expected. A different host type would make the cast null.
    auto host = makeDefaultHost(resources, kDefaultReceiverObjectName);
    auto* desktop = dynamic_cast<DesktopHost*>(host.get());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->callString("getStringValue", {"channel"s}).value, "desktop");
    EXPECT_EQ(desktop->callInt("getValue2", {"AgeAppropriate"s}).value, 8);
    EXPECT_TRUE(logged(log::Level::Error, "unreadable: using the built-in values"));
}

} // namespace

namespace {

TEST_F(SettingsFileTest, AHostConfigFileReplacesTheShippedSettings) {
    testing_support::TempDir dir;
    dir.write("on.json", R"({"config": {"isProtocol": 0, "isVerified": true, "isbn": "a~b"}})");
    assets.write("host/desktop-host.json", R"({"config": {"isbn": "shipped"}})");
    // The given path wins over the resource: isbn is set in both and the file's "a~b" is used,
    // while channel, in neither, comes from the defaults.
    auto host = makeDefaultHost(resources, kDefaultReceiverObjectName, dir.path() / "on.json");
    auto* desktop = dynamic_cast<DesktopHost*>(host.get());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->settings().config.at("isbn"), HostValue("a~b"s)) << "the file, not the shipped resource";
    EXPECT_EQ(desktop->settings().config.at("isProtocol"), HostValue(0));
    EXPECT_EQ(desktop->settings().config.at("isVerified"), HostValue(1));
    EXPECT_EQ(desktop->settings().config.at("channel"), HostValue("desktop"s)) << "not in the file";

    log::clearRecent();
    // An absent file and one cut off in mid-object both give the full default configuration and an
    // error that names the file.
    DesktopHostSettings missing = DesktopHostSettings::loadFile(dir.path() / "absent.json");
    EXPECT_TRUE(logged(log::Level::Error, "absent.json' cannot be opened"));
    EXPECT_EQ(missing.config, DesktopHostSettings::defaults().config);
    dir.write("broken.json", "{\"config\": ");
    DesktopHostSettings broken = DesktopHostSettings::loadFile(dir.path() / "broken.json");
    EXPECT_TRUE(logged(log::Level::Error, "broken.json"));
    EXPECT_EQ(broken.config, DesktopHostSettings::defaults().config);
    EXPECT_EQ(DesktopHostSettings::defaults().config.at("isProtocol"), HostValue(1)) << "privacy off when shipped";
}

} // namespace
