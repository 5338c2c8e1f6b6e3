#include "platform/net/cookie_session.hpp"

#include "loopback_server.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

class CookieSessionTest : public ::testing::Test {
protected:
    CookieSessionTest() {
        server.route("POST", "/login", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=" + request.body + "; Path=/; HttpOnly");
            response.set_content("welcome", "text/plain");
        });
        server.route("GET", "/whoami", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Cookie"), "text/plain");
        });
        server.route("GET", "/fail",
                     [](const httplib::Request&, httplib::Response& response) { response.status = 503; });
    }

    test::LoopbackServer server;
};

TEST_F(CookieSessionTest, CookiesPersistAndStayWithTheHostThatSetThem) {
    CookieSession session;
    HttpResult login = session.post(server.url("/login"), "numeric");
    ASSERT_FALSE(login.error) << login.text;
    EXPECT_EQ(login.text, "welcome");
    EXPECT_EQ(login.status, 200);
    HttpResult otherLogin = session.post(server.url("/login", "localhost"), "named");
    ASSERT_FALSE(otherLogin.error) << otherLogin.text;

    EXPECT_EQ(session.get(server.url("/whoami")).text, "session=numeric");
    EXPECT_EQ(session.get(server.url("/whoami", "localhost")).text, "session=named");

    // Each session has its own jar.
    CookieSession fresh;
    HttpResult anonymous = fresh.get(server.url("/whoami"));
    EXPECT_FALSE(anonymous.error);
    EXPECT_EQ(anonymous.text, "");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[2].values("Cookie"), std::vector<std::string>{"session=numeric"});
    EXPECT_EQ(requests[3].values("Cookie"), std::vector<std::string>{"session=named"});
    EXPECT_FALSE(requests[4].has("Cookie"));
}

TEST_F(CookieSessionTest, FailuresSetTheErrorFlag) {
    CookieSession session;
    const std::pair<std::string, const char*> cases[] = {
        {server.url("/fail"), "HTTP 503"},
        {"http://example.invalid/", "plain http"},
        {"ftp://127.0.0.1/", "refused"},
    };
    for (const auto& [url, textContains] : cases) {
        HttpResult result = session.get(url);
        EXPECT_TRUE(result.error) << url;
        EXPECT_NE(result.text.find(textContains), std::string::npos) << url << ": " << result.text;
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
} // namespace platform
