#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "http_fixture.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDKBase.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/PomeruSDK_OnlineData.hpp"
#include "tools/localservice/local_service.hpp"

using namespace pomeru;

namespace {

struct Switches {
    std::int32_t age;
    bool audit;
    bool videos;
    bool track;
    std::string isbn;
    bool adTrackLog;
    bool operator==(const Switches&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Switches& s) {
    return out << "age " << s.age << " audit " << s.audit << " videos " << s.videos << " track " << s.track << " isbn '"
               << s.isbn << "' adTrackLog " << s.adTrackLog;
}

// Leveltrack has no member in Switches: it is checked here to equal haveTrack, so an answer that
// changed just one of the two would fail the case.
Switches read(const PomeruSDKBase& adapter) {
    EXPECT_EQ(adapter.haveTrack, adapter.Leveltrack);
    return {PomeruSDK_ConfigData::pomeru_AgeAppropriate,
            PomeruSDK_GlobalValue::isAudit,
            PomeruSDK_GlobalValue::isOpenVedio,
            adapter.haveTrack,
            adapter.isbn,
            adapter.ad_track_log};
}

class OnlineDataTest : public services_test::HttpServicesTest {};

TEST_F(OnlineDataTest, AnswersApplyOnlyWhenWellFormed) {
    // What start-up took from the host: nothing of it changes when an answer is refused.
    const Switches host{5, false, false, true, "host isbn", true};
    // What an accepted answer yields for the fields it omits: they fall back to these values
    // instead of keeping the host's. Age, track, isbn and adTrackLog differ between the two sets,
    // so "refused" and "accepted but empty" can't be confused.
    const Switches defaults{0, false, false, false, "", false};
    struct Case {
        const char* name;
        bool isErr;
        std::string text;
        Switches expected;
    };
    // Types are strict: trackNum "99" is applied, while the number 99, the code "200" and the code
    // 200.0 each refuse the whole answer. Track turns on at "100" and stays off at "99". The
    // binary text is built with its length, 7, because it holds a zero byte at which a plain C
    // string would end.
    const Case cases[] = {
        {"the example",
         false,
         R"({"code":200,"data":{"AgeAppropriate":2,"gameConfig":{"serverVersoin":-1,"isOpenVideo":"1",)"
         R"("trackNum":"100","isbn":"","ad_track_log":false}}})",
         {2, true, true, true, "", false}},
        {"trackNum 99 alone", false, R"({"code":200,"data":{"gameConfig":{"trackNum":"99"}}})", defaults},
        {"trackNum a number", false, R"({"code":200,"data":{"gameConfig":{"trackNum":99}}})", host},
        {"code as text", false, R"({"code":"200","data":{"gameConfig":{"trackNum":"99"}}})", host},
        {"code 200.0", false, R"({"code":200.0,"data":{"gameConfig":{"trackNum":"99"}}})", host},
        {"not JSON", false, "<html>busy</html>", host},
        {"binary", false, std::string("\x89PNG\0\x01\xff", 7), host},
        {"huge", false, R"({"code":200,"data":{"gameConfig":{"isbn":")" + std::string(300'000, 'x') + R"("}}})", host},
        {"isErr", true, R"({"code":200,"data":{"gameConfig":{}}})", host},
        {"data null", false, R"({"code":200,"data":null})", host},
        {"gameConfig a list", false, R"({"code":200,"data":{"gameConfig":[]}})", host},
        {"AgeAppropriate as text", false, R"({"code":200,"data":{"AgeAppropriate":"2","gameConfig":{}}})", host},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PomeruSDKBase adapter;
        // The statics outlive the adapter, so the host's values are set again for each case;
        // otherwise an accepted case would leave its values to the next.
        PomeruSDK_ConfigData::pomeru_AgeAppropriate = host.age;
        PomeruSDK_GlobalValue::isAudit = host.audit;
        PomeruSDK_GlobalValue::isOpenVedio = host.videos;
        adapter.haveTrack = adapter.Leveltrack = host.track;
        adapter.isbn = host.isbn;
        adapter.ad_track_log = host.adTrackLog;
        platform::log::clearRecent();
        PomeruSDK_ApplyOnlineData(c.isErr, c.text, adapter);
        EXPECT_EQ(read(adapter), c.expected);
    }
}

TEST_F(OnlineDataTest, RefusalsSayWhyWithoutRepeatingTheAnswer) {
    PomeruSDKBase adapter;
    PomeruSDK_ApplyOnlineData(false, R"({"code":200,"data":{"gameConfig":{"trackNum":99}}})", adapter);
    EXPECT_TRUE(logged("'trackNum' is not text: nothing applied"));
    // The log gives just the size of a refused text: "secret-ish" is 10 bytes, the space 1 and
    // "<html>" 6, which makes 17.
    PomeruSDK_ApplyOnlineData(false, "secret-ish <html>", adapter);
    EXPECT_TRUE(logged("an answer of 17 bytes is not a JSON object"));
    EXPECT_FALSE(logged("secret-ish"));
    PomeruSDK_ApplyOnlineData(true, "timeout", adapter);
    EXPECT_TRUE(logged("gameconfig err"));
}

TEST_F(OnlineDataTest, TheFacadeFetchesAndAppliesTheStandInsParameters) {
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager& facade = *PomeruSDKManager::GetInstance();
    EXPECT_EQ(facade.getLoginUrl(), service_.baseUrl() + "/mini/login/login?dataVersion=0&gameVersion=1");
    facade.initOnlineData();
    // The answer arrives over later frames, so the switches can be checked only after the request
    // has settled.
    ASSERT_TRUE(settle());
    const auto requests = journal();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/mini/login/login");
    EXPECT_EQ(requests[0]["query"], "dataVersion=0&gameVersion=1");
    const nlohmann::json config = localservice::LocalService::loginAnswer()["data"]["gameConfig"];
    EXPECT_EQ(facade.sdk->isbn, config["isbn"]);
    EXPECT_TRUE(facade.sdk->haveTrack);
    EXPECT_TRUE(PomeruSDK_GlobalValue::isOpenVedio);
    EXPECT_FALSE(PomeruSDK_GlobalValue::isAudit);
    EXPECT_EQ(PomeruSDK_ConfigData::pomeru_AgeAppropriate, 2);
}

} // namespace
