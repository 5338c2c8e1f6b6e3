/*
 * Runs the SDK's start-up and its facade against a scripted host, a scene world and a key-value
 * store from the shared fixture. A typical test scripts the host, calls
 * PomeruSDK_CommonInit::Init, then drives the manager or the Android bridge and compares the
 * recorded host calls, stored values, global switches and log lines. Host answers have to be in
 * place before Init, because Init reads the switches. The restart helper stands for a new start of
 * the program: stored values survive it, while the one-time steps run again.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_CoinData.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDKIosTool.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "services_fixture.hpp"

using namespace pomeru;
using platform::HostValue;
using services_test::kReceiver;

namespace {

class FacadeTest : public services_test::ServicesTest {};

// A host whose configuration getters answer per key from `config`; absent keys fail as the real host's do.
void configure(platform::ScriptedHost& host, std::map<std::string, HostValue> config) {
    // Builds one answering function per value kind. Each function holds its own copy of the map,
    // because the host calls it after configure has returned and its parameter is gone.
    auto lookup = [config](platform::HostKind kind) {
        return [config, kind](const std::vector<HostValue>& args) -> HostValue {
            auto it = config.find(std::get<std::string>(args.at(0)));
            // A key that is present is returned with the type it was stored with, whatever kind
            // the getter asks for. The tests on mismatched types depend on this, for example a
            // text "0" coming back from an integer getter.
            if (it != config.end()) return it->second;
            if (kind == platform::HostKind::Int) return -1;
            if (kind == platform::HostKind::Bool) return false;
            return std::string();
        };
    };
    // Integers can be asked for through two host methods, so both get the same answers.
    host.computes("getValue2", lookup(platform::HostKind::Int));
    host.computes("getIngterValue", lookup(platform::HostKind::Int));
    host.computes("getBooleanValue", lookup(platform::HostKind::Bool));
    host.computes("getStringValue", lookup(platform::HostKind::String));
}

TEST_F(FacadeTest, FreshInstallDrawsAnOpenIdThatTheNextStartKeeps) {
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    const std::string id = PomeruSDKManager::GetInstance()->openid_uuid;
    // Stops the test on a wrong length, since the later comparisons and log searches would tell
    // little about a malformed id.
    ASSERT_EQ(id.size(), 32u);
    // The parameter is unsigned char because std::isalnum is undefined for negative values, which
    // a plain char may hold.
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); }));
    EXPECT_EQ(store_.getString("pomeru_sdk_openid_uuid"), id);
    EXPECT_EQ(PomeruSDK_ConfigData::openid_uuid, id);
    EXPECT_TRUE(logged("------lnew"));
    EXPECT_FALSE(logged(id)) << "the openid is never logged";

    restart();
    // Without this the first start's log lines would still be there, and the checks below could
    // not be pinned to the second start.
    platform::log::clearRecent();
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    EXPECT_EQ(PomeruSDKManager::GetInstance()->openid_uuid, id);
    EXPECT_TRUE(logged("------lstored"));
    EXPECT_FALSE(logged(id));
}

TEST_F(FacadeTest, OpenIdsAreDrawnFromTheWholeAlphabet) {
    std::set<char> seen;
    for (int i = 0; i < 200; ++i)
        for (char c : PomeruSDKManager::newOpenId()) seen.insert(c);
    // 62 is 26 lower-case letters, 26 upper-case letters and 10 digits. With 32 characters to an
    // id, 200 ids give 6400 draws, about 103 for each character, so a lower count points to a
    // short alphabet and not to bad luck.
    EXPECT_EQ(seen.size(), 62u);
}

TEST_F(FacadeTest, TheAppKeyLosesItsPrefixOnlyWhenAskedTo) {
    struct Case {
        bool umidIsBaseNormal;
        const char* given;
        const char* expected;
    };
    // The flag decides whether "qgame_" is removed, and a key without the prefix passes unchanged.
    // The last case shows that repeats go too: "qgame_qgame_ab" ends as "ab", not "qgame_ab".
    const Case cases[] = {
        {true, "qgame_0123456789abcdef01234567", "0123456789abcdef01234567"},
        {false, "qgame_0123456789abcdef01234567", "qgame_0123456789abcdef01234567"},
        {true, "0123456789abcdef01234567", "0123456789abcdef01234567"},
        {true, "qgame_qgame_ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        restart();
        // Both fields are set before Init because Init rewrites getOnlineDataId in place, and the
        // result is read back from the same field.
        PomeruSDK_ConfigData::umidIsBaseNormal = c.umidIsBaseNormal;
        PomeruSDK_ConfigData::getOnlineDataId = c.given;
        PomeruSDK_CommonInit::Init("Zintar", {}, true);
        EXPECT_EQ(PomeruSDK_ConfigData::getOnlineDataId, c.expected);
    }
}

TEST_F(FacadeTest, InitTwiceRunsTheOneTimeStepsOnce) {
    platform::ScriptedHost& host = withHost();
    configure(host, {{"channel", std::string("oppo")}});
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    const PomeruSDKBase* adapter = sdk->sdk.get();
    // Taken after the first Init, so any switch read by the second one would raise the count.
    const std::size_t hostCalls = host.calls().size();
    EXPECT_EQ(sdk->platformString, "oppo") << "set when Init returns";
    // The Android adapter answers "2" here whatever the channel is; the iOS adapter answers "3".
    EXPECT_EQ(sdk->platform, "2");

    // The second call goes through another overload. Its name and coin type still take effect,
    // although the adapter and the host switches are left as they were.
    PomeruSDK_CommonInit::Init("Other", {}, PomeruSDK_CoinAniNodeType::ScalToRandomPos, false);
    EXPECT_EQ(sdk->sdk.get(), adapter) << "SDKInit ran once";
    EXPECT_EQ(host.calls().size(), hostCalls) << "no host switch is read again";
    EXPECT_EQ(PomeruSDK_GlobalValue::GameName, "Other");
    EXPECT_EQ(PomeruSDK_GlobalValue::CoinType, PomeruSDK_CoinAniNodeType::ScalToRandomPos);
    EXPECT_EQ(world().findByName("PomeruSDKManager"), &sdk->object());
}

TEST_F(FacadeTest, ReviewModeFollowsTheHostsIntegerAndIsShenheItsBoolean) {
    struct Case {
        const char* name;
        std::map<std::string, HostValue> config;
        bool isAudit;
        bool isShenhe;
    };
    // The integer works the opposite way to its name: 0 turns review mode on, and 1 turns it off.
    // An absent key yields -1 and a value of the wrong type is not taken as 0, so both leave it
    // off.
    const Case cases[] = {
        {"isAudit 0", {{"isAudit", 0}, {"channel", std::string("c")}}, true, false},
        {"isAudit 1", {{"isAudit", 1}, {"channel", std::string("c")}}, false, false},
        {"absent", {{"channel", std::string("c")}}, false, false},
        {"text where a number is due", {{"isAudit", std::string("0")}, {"channel", std::string("c")}}, false, false},
        {"a boolean where a number is due", {{"isAudit", true}, {"channel", std::string("c")}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start is needed for each case, because a second Init in the same run would not
        // read the host again.
        restart();
        platform::ScriptedHost& host = withHost();
        configure(host, c.config);
        PomeruSDK_CommonInit::Init("Zintar", {}, true);
        EXPECT_EQ(PomeruSDK_GlobalValue::isAudit, c.isAudit);
    }

    // The boolean the review query reads, and an empty channel that overrides it.
    restart();
    // The same entry gives two results: as an integer it is of the wrong type and leaves isAudit
    // off, as in the table above, while the boolean query accepts it.
    configure(withHost(), {{"isAudit", true}, {"channel", std::string("c")}});
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    EXPECT_TRUE(PomeruSDKManager::GetInstance()->isShenhe());
    restart();
    configure(withHost(), {{"isAudit", true}});
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    EXPECT_FALSE(PomeruSDKManager::GetInstance()->isShenhe());
}

// No host is attached in this test. The integer fallback has to differ from 0, since a 0 for
// isAudit would switch review mode on.
TEST_F(FacadeTest, WithoutAHostEveryQueryTakesItsFallback) {
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    EXPECT_FALSE(PomeruSDK_GlobalValue::isAudit) << "the integer fallback -1 leaves review mode off";
    EXPECT_TRUE(PomeruSDK_GlobalValue::isOpenVedio);
    EXPECT_EQ(PomeruSDK_ConfigData::pomeru_AgeAppropriate, -1);
    EXPECT_EQ(sdk->platformString, "");
    EXPECT_EQ(sdk->sdk->isProtocol, -1);
    EXPECT_FALSE(sdk->sdk->isVerified);
    EXPECT_FALSE(sdk->isShenhe());
}

TEST_F(FacadeTest, DescribeShowsTheSwitchesAndTheAdapterButNeverTheOpenId) {
    configure(withHost(), {{"channel", std::string("desktop")}, {"trackNum", 100}, {"isbn", std::string("a~b")}});
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    nlohmann::json node;
    PomeruSDKManager::GetInstance()->describe(node);
    EXPECT_EQ(node["platform"], "2");
    EXPECT_EQ(node["platformString"], "desktop");
    EXPECT_EQ(node["hasOpenId"], true);
    EXPECT_EQ(node["isTestVideo"], false);
    EXPECT_EQ(node["sdk"]["type"], "PomeruSDKForAndroid");
    EXPECT_EQ(node["sdk"]["haveTrack"], true);
    EXPECT_EQ(node["sdk"]["isbn"], "a~b");
    // Searches the whole serialized node, the nested adapter part included, so the id would be
    // found under whatever key it appeared.
    EXPECT_EQ(node.dump().find(PomeruSDKManager::GetInstance()->openid_uuid), std::string::npos);
}

TEST_F(FacadeTest, OneReceiverObjectEvenWhenOneIsThereAlready) {
    // The object exists before Init under the name the bridge uses, so Init has to attach the
    // bridge to it and not create a second one.
    platform::SceneObject& existing = world().createObject(kReceiver);
    existing.markPersistent();
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDK_AndroidUtil* bridge = PomeruSDK_AndroidUtil::GetInstance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(&bridge->object(), &existing);
    int named = 0;
    // Counts the roots because a lookup by name yields a single object and would hide a duplicate.
    for (auto* root : world().roots()) named += root->name() == kReceiver ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(PomeruSDK_CanvasDontDestory::GetInstance()->GetOtherInstance<PomeruSDK_AndroidUtil>(kReceiver, nullptr),
              bridge);
}

TEST_F(FacadeTest, AdaptersForwardToTheHostByActionCodeAndMethod) {
    platform::ScriptedHost& host = withHost();
    // Gives every forwarding method an answer, so that the calls below complete and are recorded.
    for (const char* m : {"callAndroid", "showPauseAd", "showResultAd", "showOtherSpotsAd", "callLevel", "gameEvent"})
        host.returns(m, std::string());
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    sdk->showBanner();
    sdk->hideBanner();
    sdk->showSpotByPause();
    sdk->showSpotByFinish();
    sdk->showSpotOther();
    sdk->DotGameStart("level", 3);
    sdk->CustomEventDot("shop");
    using V = std::vector<HostValue>;
    std::vector<std::pair<std::string, V>> voidCalls;
    // Init's own configuration reads are dropped, which leaves the forwarded calls in order. Any
    // other host method, if called, would remain as an extra entry and fail the comparison.
    for (const auto& c : host.calls())
        if (c.method != "getValue2" && c.method != "getBooleanValue" && c.method != "getStringValue")
            voidCalls.emplace_back(c.method, c.args);
    // Order, argument count and value types all have to match: 300.0f is a float, and an integer
    // 300 would not compare equal. The final 0 of callLevel is added by the SDK, as the test
    // passes only "level" and 3.
    const std::vector<std::pair<std::string, V>> expected = {
        {"callAndroid", V{2102}},
        {"callAndroid", V{2103}},
        {"showPauseAd", V{true, 300.0f}},
        {"showResultAd", V{true, 300.0f}},
        {"showOtherSpotsAd", V{std::string("Other")}},
        {"callLevel", V{std::string("level"), 3, 0}},
        {"gameEvent", V{std::string("shop")}},
    };
    EXPECT_EQ(voidCalls, expected);
}

TEST_F(FacadeTest, IosEntryPointsAreLookedUpOnceAndAbsentOnDesktop) {
    // The adapter is used directly, without Init. No lookup has been set yet, so the first call
    // can only log the missing entry point.
    PomeruSDKForIOS ios;
    ios.showBanner();
    EXPECT_TRUE(logged("no native entry point 'showBanner'"));

    std::vector<std::string> looked;
    std::vector<std::string> called;
    PomeruSDKIosTool::setLookup([&](std::string_view name) -> std::function<void()> {
        looked.emplace_back(name);
        // The name is copied into a string because the returned function runs later, when the
        // viewed text may be gone.
        return [&called, n = std::string(name)] { called.push_back(n); };
    });
    int outcomes = 0;
    ios.showRewardVideo([&] { ++outcomes; }, [&] { ++outcomes; });
    ios.showSpotByPause();
    ios.showSpotByFinish();
    EXPECT_EQ(called, (std::vector<std::string>{"showRewarded", "showInterstitial", "showInterstitial"}));
    // Three shows need two lookups: both interstitial calls share one entry point, and the
    // function found the first time is used again.
    EXPECT_EQ(looked, (std::vector<std::string>{"showRewarded", "showInterstitial"}));
    EXPECT_EQ(outcomes, 0) << "the iOS adapter never calls either callback";
    EXPECT_EQ(ios.platform(), "3");
    EXPECT_EQ(ios.getPlatformString(), "appstore");
}

TEST_F(FacadeTest, GameTestModeNotifiesItsListenersOnEveryWrite) {
    // Static because the listener is built from a plain function pointer (the unary plus forces
    // that conversion), and such a lambda cannot capture a local. It is cleared first since it
    // outlives a single run of the test.
    static std::vector<bool> heard;
    heard.clear();
    auto listener = PomeruSDK_Listener<bool>::of(+[](const bool& on) { heard.push_back(on); });
    PomeruSDK_GlobalValue::GameTestModeAddEvent(listener);
    // Adding the same listener again has no further effect: two writes are heard as two entries,
    // not four, and a single removal is enough to silence it. The second write of true is still
    // announced although the value did not change.
    PomeruSDK_GlobalValue::GameTestModeAddEvent(listener);
    PomeruSDK_GlobalValue::GameTestMode(true);
    PomeruSDK_GlobalValue::GameTestMode(true);
    PomeruSDK_GlobalValue::GameTestModeRemoveEvent(listener);
    PomeruSDK_GlobalValue::GameTestMode(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    EXPECT_FALSE(PomeruSDK_GlobalValue::GameTestMode());
}

// A panel with the prompt's two buttons.
platform::SceneObject& ratePanel(platform::World& world) {
    platform::SceneObject& panel = world.createObject("RatePanel");
    // The nesting gives the paths Comment/Yes and Comment/No. A test below finds its button by
    // such a path, so the names and the depth have to stay.
    platform::SceneObject& comment = world.createObject("Comment", &panel);
    world.createObject("Yes", &comment).addComponent<platform::Button>();
    world.createObject("No", &comment).addComponent<platform::Button>();
    panel.setActive(false);
    return panel;
}

TEST_F(FacadeTest, RatingPromptOnTheFallbacksShowsEveryThirdRequestFromTheFifth) {
    platform::ScriptedHost& host = withHost();
    host.returns("callAndroid", std::string());
    host.returns("showResultAd", std::string());
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    platform::SceneObject& panel = ratePanel(world());
    int accepted = 0;
    PomeruSDK_AndroidUtil::GetInstance()->_eventInterface.add([&](AdType t) {
        if (t == AdType::Active_showRate) ++accepted;
    });

    std::vector<int> shownAt;
    for (int count = 0; count < 12; ++count) {
        // Hides the panel again so that each request starts from the same state as the first.
        panel.setActive(false);
        if (PomeruSDK_AndroidUtil::ShowRate(&panel)) shownAt.push_back(count);
    }
    // Counts start at 0, so 4 is the fifth request, followed by every third one. The stored total
    // of 12 below shows that requests which displayed nothing are counted too.
    EXPECT_EQ(shownAt, (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(store_.getInt("rate_reqcount"), 12);

    // The last request, count 11, showed nothing and left the panel hidden. It has to be active
    // here, or the later check that the press hides it would prove nothing.
    panel.setActive(true);
    panel.find("Comment/Yes")->getComponent<platform::Button>()->onClick.invoke();
    EXPECT_EQ(host.callCount("callAndroid"), 1u) << "one press, one request, however often the panel was shown";
    EXPECT_EQ(host.calls().back().args, std::vector<HostValue>{1201});
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(panel.activeSelf());
    // Despite its name, a stored 1 means the prompt is finished: it is written on acceptance here,
    // and on reaching the limit of showings in the next test.
    EXPECT_EQ(store_.getInt("isShow"), 1);
    EXPECT_FALSE(PomeruSDK_AndroidUtil::ShowRate(&panel)) << "accepted: not shown again";
}

TEST_F(FacadeTest, RatingPromptStopsForGoodAfterFiveShowings) {
    store_.setInt("showRateCount", 5);
    // A count of 4 is one at which the prompt appears in the test above, so the refusal here comes
    // from the five earlier showings and not from the request number.
    store_.setInt("rate_reqcount", 4);
    platform::SceneObject& panel = ratePanel(world());
    EXPECT_FALSE(PomeruSDK_AndroidUtil::ShowRate(&panel));
    EXPECT_EQ(store_.getInt("isShow"), 1);
    EXPECT_EQ(store_.getInt("showRateCount"), 5) << "only read";
}

TEST_F(FacadeTest, RatingPromptWithAnIntervalBelowTwoNeverShowsAndZeroDividesNothing) {
    for (int interval : {0, 1}) {
        SCOPED_TRACE(interval);
        restart();
        // The stored counters survive a restart, so they are deleted to let both intervals begin
        // at request 0.
        store_.deleteAll();
        // The prompt is enabled and the starting index is 0, which leaves the interval as the
        // reason for not showing. An integer remainder by 0 is undefined in C++, so that value has
        // to be caught before any arithmetic.
        configure(withHost(), {{"isShowRate", true}, {"rate_index", 0}, {"rate_interval", interval}});
        platform::SceneObject& panel = ratePanel(world());
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(PomeruSDK_AndroidUtil::ShowRate(&panel));
    }
}

} // namespace

namespace {

class VibrationTest : public services_test::ServicesTest {};

TEST_F(VibrationTest, TheAudioManagersPlatformVibrationReachesTheBridge) {
    withHost().returns("Vibrate", std::string());
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDK_AudioMgr::GetInstance()->vibrateByPlatform(30);
    // An assertion that stops the test, because back() on an empty call list below would be
    // undefined.
    ASSERT_EQ(host_->callCount("Vibrate"), 1u);
    EXPECT_EQ(host_->calls().back().args, std::vector<HostValue>{30});

    // The new start has no host attached. The log is cleared next, as the first half may have left
    // the line that must now be absent.
    restart();
    platform::log::clearRecent();
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDK_AudioMgr::GetInstance()->vibrateByPlatform(30);
    EXPECT_FALSE(logged("===Vibrate")) << "no host application: no native vibration";
}

} // namespace

namespace {

class StartGoldTest : public services_test::ServicesTest {};

TEST_F(StartGoldTest, SetInitGoldBeforeInitIsTheNewPlayersBalance) {
    // The amount has to be set before Init, which gives it to a player who has no stored balance.
    PomeruSDK_CommonInit::SetInitGold(20);
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    EXPECT_FLOAT_EQ(PomeruSDK_CoinData::coin(), 20.0f);

    restart();
    // A different amount from the first, so that an overwritten balance would show up as 7.5 and
    // not 20.
    PomeruSDK_CommonInit::SetInitGold(7.5f);
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    EXPECT_FLOAT_EQ(PomeruSDK_CoinData::coin(), 20.0f) << "a stored balance stays";
}

} // namespace
