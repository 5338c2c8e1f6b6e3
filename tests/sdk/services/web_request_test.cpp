#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "http_fixture.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/PomeruSDK_Deployment.hpp"
#include "sdk/services/PomeruSDK_HttpHelper.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

using namespace pomeru;

namespace {

// The count matters as much as the result: 0 right after the call and 1 after settling show that
// the callback came later, and once.
struct Outcome {
    int calls = 0;
    bool isErr = false;
    std::string text;
};

// Keeps a reference to the outcome, which must therefore outlive the request; the tests settle
// before theirs goes out of scope.
PomeruSDK_HttpCallback into(Outcome& outcome) {
    return [&outcome](bool isErr, std::string text) {
        ++outcome.calls;
        outcome.isErr = isErr;
        outcome.text = std::move(text);
    };
}

class WebRequestTest : public services_test::HttpServicesTest {
protected:
    // Adds one path that answers with status 500. The key includes "/mini", because the client
    // puts that in front of a relative path.
    WebRequestTest()
        : HttpServicesTest({{"/mini/broken", {localservice::Answer{500, R"({"code":500})", "application/json"}}}}) {}

    PomeruSDK_WebRequest& client() { return *PomeruSDK_WebRequest::GetInstance(); }
};

// Field order is visible in the body: "time" is given before "level" and must stay there, where
// sorted keys would swap them. The id is set with the prefix "qgame_", and the umid header must
// carry it without.
TEST_F(WebRequestTest, SendsTheCommonHeadersAndTheBodyInInsertionOrder) {
    PomeruSDK_ConfigData::getOnlineDataId = "qgame_0123456789abcdef01234567";
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager& facade = *PomeruSDKManager::GetInstance();
    // The stand-in does not record headers with an empty value (no host here: no channel name).
    facade.platformString = "huawei";

    Outcome outcome;
    client().Post("/events/levelRecord", {{"time", "0"}, {"level", "3"}}, into(outcome));
    EXPECT_EQ(outcome.calls, 0) << "never inside Post";
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.isErr) << outcome.text;
    EXPECT_EQ(outcome.text, R"({"code":200})");

    const auto requests = journal();
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json& r = requests[0];
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/mini/events/levelRecord");
    EXPECT_EQ(r["body"], R"({"time":"0","level":"3"})");
    const nlohmann::json& h = r["headers"];
    // The fallback makes a header that was not sent differ from the expected text, so the failure
    // message tells it is missing.
    auto header = [&](const char* name) { return h.value(name, "<missing>"); };
    EXPECT_EQ(header("channel"), "huawei");
    EXPECT_EQ(header("platform"), "2");
    EXPECT_EQ(header("umid"), "0123456789abcdef01234567");
    EXPECT_EQ(header("uuid"), facade.openid_uuid);
    EXPECT_EQ(header("device"),
              R"({"sdkVersion":"","platformVersion":"","androidVersion":"","model":"","networkType":""})");
    EXPECT_EQ(header("content-type"), "application/json");

    EXPECT_TRUE(logged("  key:uuid"));
    // The names of the headers may be logged, as the line above expects, but their values identify
    // the device and must stay out.
    EXPECT_FALSE(logged(facade.openid_uuid)) << "header values are not logged";
    EXPECT_FALSE(logged("0123456789abcdef01234567"));
}

// A relative path becomes base address + "/mini" + path. With the last argument true the URL is
// used as given, so "/mini" is not added.
TEST_F(WebRequestTest, PathsGoBelowTheApiRootUnlessAbsolute) {
    Outcome below, absolute;
    client().Get("/events/levelRecord", into(below));
    client().Get(service_.baseUrl() + "/events/levelRecord?x=1", into(absolute), true);
    ASSERT_TRUE(settle());
    const auto requests = journal();
    ASSERT_EQ(requests.size(), 2u);
    // The two requests may arrive in either order, so the paths are compared as a set. The query
    // "?x=1" is not part of the path.
    std::set<std::string> paths = {requests[0]["path"], requests[1]["path"]};
    EXPECT_EQ(paths, (std::set<std::string>{"/mini/events/levelRecord", "/events/levelRecord"}));
    EXPECT_EQ(PomeruSDK_WebRequest::getUrl(), service_.baseUrl() + "/mini");
    EXPECT_EQ(PomeruSDK_WebRequest::getUrlNoMini(), service_.baseUrl() + "/");
}

TEST_F(WebRequestTest, ExtraHeadersFollowTheCommonOnes) {
    Outcome outcome;
    // Sent as it stands, the value of "bad" would end its header line and begin a second one,
    // "Injected: 1". The whole header is dropped, not just the part after the break, and the
    // request still goes out.
    client().Post("/events/adRecord", {{"a", "1"}}, into(outcome), {{"token", "t-1"}, {"bad", "x\r\nInjected: 1"}});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(outcome.isErr);
    const nlohmann::json headers = journal().at(0)["headers"];
    EXPECT_EQ(headers.value("token", ""), "t-1");
    EXPECT_FALSE(headers.contains("injected")) << "a value with a line break is not sent";
    EXPECT_FALSE(headers.contains("bad"));
    EXPECT_TRUE(logged("header 'bad' holds a line break and is not sent"));
}

// An answer did arrive, but status 500 sets isErr all the same.
TEST_F(WebRequestTest, AnHttpErrorStatusIsAnError) {
    Outcome outcome;
    client().Get("/broken", into(outcome));
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.isErr);
}

TEST_F(WebRequestTest, WithoutAServiceAddressARequestFailsInALaterFrame) {
    // Plain http to a host other than loopback and an ftp address are both refused. The refusal
    // also empties the addresses the fixture had set, which is what leaves the requests below
    // without a service.
    const nlohmann::json settings = {{"serviceBaseUrl", "http://example.com"}, {"documentBaseUrl", "ftp://127.0.0.1"}};
    EXPECT_FALSE(applyDeployment(&settings, "d.json"));
    EXPECT_TRUE(logged("field 'serviceBaseUrl' refused"));
    EXPECT_TRUE(logged("field 'documentBaseUrl' refused"));
    EXPECT_EQ(PomeruSDK_ConfigData::serviceBaseUrl, "");
    EXPECT_EQ(PomeruSDK_ConfigData::documentBaseUrl, "");

    Outcome relative, absolute;
    client().Get("/events/levelRecord", into(relative));
    // Marked as absolute, yet built on the empty base address, so it must fail in the same way as
    // the relative one.
    client().Post(PomeruSDK_WebRequest::getUrl() + "/login/login", {}, into(absolute), true);
    EXPECT_EQ(relative.calls + absolute.calls, 0) << "never inside Get or Post";
    ASSERT_TRUE(settle());
    for (const Outcome* o : {&relative, &absolute}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->isErr);
        EXPECT_EQ(o->text, "no service address");
    }
    EXPECT_TRUE(journal().empty());
}

TEST_F(WebRequestTest, BaseUrlsAcceptHttpsAndLoopbackOnly) {
    struct Case {
        const char* url;
        const char* kept;
    };
    const Case cases[] = {
        {"https://service.example.com", "https://service.example.com"},
        {"https://service.example.com/", "https://service.example.com"},
        {"http://127.0.0.1:8077", "http://127.0.0.1:8077"},
        {"http://localhost:8077", "http://localhost:8077"},
        {"http://10.0.0.1", ""},
        {"https://service.example.com/mini", ""},
        {"https://user@service.example.com", ""},
        {"service.example.com", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const nlohmann::json settings = {{"serviceBaseUrl", c.url}};
        applyDeployment(&settings, "d.json");
        EXPECT_EQ(PomeruSDK_ConfigData::serviceBaseUrl, c.kept);
    }
}

// The exception must not leave the frame loop: it is caught and logged with the request's URL, and
// the request is still released, so a later one can run and report normally.
TEST_F(WebRequestTest, ACallbackThatThrowsIsLoggedAndTheNextRequestRuns) {
    Outcome second;
    int firstCalls = 0;
    client().Post("/events/levelRecord", {}, [&](bool, std::string) {
        ++firstCalls;
        throw std::runtime_error("boom");
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(logged("the callback of " + service_.baseUrl() + "/mini/events/levelRecord threw: boom"));
    EXPECT_EQ(client().pendingCount(), 0u) << "released";

    client().Post("/events/levelRecord", {}, into(second));
    ASSERT_TRUE(settle());
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.isErr);
}

TEST_F(WebRequestTest, TheTimeOutIsThirtySeconds) {
    EXPECT_EQ(client()._timeout, 30000) << "milliseconds";
    EXPECT_EQ(PomeruSDK_HttpHelper()._timeout, 30000);
}

// Cookie text is split at both ";" and ",". Attributes such as path, Domain and expires are left
// out, as are empty pieces and "k=v=w" with its two equals signs. UrlEncode writes each byte of
// these samples as "%" and two lower-case hex digits, even the letter A, which is 0x41 and becomes
// "%41".
TEST(HttpHelper, CookieTextAndUrlEncoding) {
    const std::vector<PomeruSDK_Cookie> cookies = PomeruSDK_HttpHelper::ConvertCookieString("a=1; path=/; b=2, c=3");
    EXPECT_EQ(cookies, (std::vector<PomeruSDK_Cookie>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_TRUE(PomeruSDK_HttpHelper::ConvertCookieString(";;Domain=x; expires=Thu; k=v=w").empty());
    EXPECT_EQ(PomeruSDK_HttpHelper::UrlEncode("\nA"), "%0a%41");
    EXPECT_EQ(PomeruSDK_HttpHelper::UrlEncode("\xff"), "%ff");
}

class HttpToolTest : public services_test::HttpServicesTest {};

// Each call returns once its request is over, so there is nothing to settle and the post is
// certain to be the first journal entry.
TEST_F(HttpToolTest, BlockingRequestsCarryTheCommonHeadersAndABrowserIdentity) {
    PomeruSDK_ConfigData::getOnlineDataId = "0123456789abcdef01234567";
    PomeruSDK_ConfigData::openid_uuid = "u-1";
    PomeruSDK_HttpTool& tool = *PomeruSDK_HttpTool::GetInstance();
    EXPECT_EQ(tool.httpPost("/events/adRecord", "  {\"a\":\"1\"}\n"), R"({"code":200})");
    EXPECT_EQ(tool.httpGet("/nowhere"), "") << "an error status gives empty text";
    EXPECT_TRUE(logged("HttpGet Error: "));
    const auto requests = journal();
    ASSERT_EQ(requests.size(), 2u);
    const nlohmann::json& post = requests[0];
    EXPECT_EQ(post["body"], R"({"a":"1"})") << "trimmed";
    const std::string url = service_.baseUrl() + "/mini/events/adRecord";
    // The referer is the full address of the request itself.
    EXPECT_EQ(post["headers"]["referer"], url);
    const auto& agents = PomeruSDK_HttpHelper::UserAgents();
    // Any entry of the list will do, so the test does not depend on which one was picked.
    EXPECT_NE(std::find(agents.begin(), agents.end(), post["headers"]["user-agent"]), agents.end());
    for (const char* name : {"channel", "platform", "umid", "uuid", "device", "accept"})
        EXPECT_TRUE(post["headers"].contains(name)) << name;
}

} // namespace
