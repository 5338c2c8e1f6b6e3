#include "platform/net/http_client.hpp"

#include "loopback_server.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Outcome {
    bool error = false;
    std::string text;
};

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        server.route("GET", "/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("ok " + request.method, "text/plain");
        });
        for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
            server.route(method, "/echo", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content("ok " + request.method, "text/plain");
            });
        }
        server.route("GET", "/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("internal trouble", "text/plain");
        });
        server.route("GET", "/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.holdUntilShutdown();
            response.set_content("late", "text/plain");
        });
        server.route("GET", "/redirect-http", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.url("/echo"));
        });
        server.route("GET", "/redirect-ftp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("ftp://127.0.0.1/file");
        });
    }

    // Sends `request` and polls until it completes.
    std::optional<Outcome> fetch(HttpRequest request) {
        std::optional<Outcome> outcome;
        client.request(std::move(request), [&](bool error, std::string text) { outcome = Outcome{error, text}; });
        if (!test::pollUntil(client, [&] { return outcome.has_value(); })) ADD_FAILURE() << "request never completed";
        return outcome;
    }

    test::LoopbackServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, SendsMethodTargetHeadersInOrderAndRawBody) {
    const std::string binaryBody("{\"a\":1}\0\xff\xfe tail", 15);
    const std::pair<std::string, std::string> cases[] = {
        {"GET", ""}, {"POST", binaryBody}, {"PUT", "put body"}, {"PATCH", "patch"}, {"DELETE", ""},
    };
    const Headers headers = {
        {"X-Zeta", "1"}, {"X-Alpha", "2"}, {"X-Trace", "first"}, {"X-Trace", "second"}, {"X-Empty", ""}};
    std::size_t seen = 0;
    for (const auto& [method, body] : cases) {
        auto outcome = fetch({.method = method,
                              .url = server.url("/echo?q=1&lang=zh"),
                              .headers = headers,
                              .body = body,
                              .timeoutSeconds = 10});
        ASSERT_TRUE(outcome) << method;
        EXPECT_FALSE(outcome->error) << method << ": " << outcome->text;
        EXPECT_EQ(outcome->text, "ok " + method);

        auto requests = server.requests();
        ASSERT_EQ(requests.size(), ++seen);
        const test::ReceivedRequest& received = requests.back();
        EXPECT_EQ(received.method, method);
        EXPECT_EQ(received.target, "/echo?q=1&lang=zh");
        EXPECT_EQ(received.body, method == "GET" ? "" : body) << method;
        Headers ours;
        for (const auto& header : received.headers) {
            if (header.first.starts_with("X-")) ours.push_back(header);
        }
        EXPECT_EQ(ours, headers) << method;
        EXPECT_FALSE(received.has("Expect")) << method;
    }
}

TEST_F(HttpClientTest, FailuresSetTheErrorFlag) {
    struct Case {
        const char* name;
        HttpRequest request;
        const char* textContains;
    };
    const Case cases[] = {
        {"server error", {.url = server.url("/fail")}, "HTTP 500"},
        {"missing", {.url = server.url("/nothing-here")}, "HTTP 404"},
        {"time-out", {.url = server.url("/slow"), .timeoutSeconds = 0.25f}, "timeout after 0.25 s"},
        {"nobody listening", {.url = "http://127.0.0.1:1/"}, "connection refused"},
        {"plain http elsewhere", {.url = "http://example.invalid/"}, "plain http"},
        {"other scheme", {.url = "ftp://127.0.0.1/file"}, "scheme 'ftp' refused"},
        {"local file", {.url = "file:///etc/hostname"}, "scheme 'file' refused"},
        {"not a URL", {.url = "no scheme here"}, "invalid URL"},
        {"redirect to plain http", {.url = server.url("/redirect-http")}, "redirect to a refused scheme"},
        {"redirect to ftp", {.url = server.url("/redirect-ftp")}, "redirect to a refused scheme"},
        {"header injection", {.url = server.url("/echo"), .headers = {{"X-A", "1\r\nX-B: 2"}}}, "invalid header"},
        {"bad header name", {.url = server.url("/echo"), .headers = {{"X A", "1"}}}, "invalid header"},
        {"bad method", {.method = "GET /x HTTP/1.1\r\n", .url = server.url("/echo")}, "invalid method"},
    };
    for (const Case& c : cases) {
        auto outcome = fetch(c.request);
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_TRUE(outcome->error) << c.name;
        EXPECT_NE(outcome->text.find(c.textContains), std::string::npos) << c.name << ": " << outcome->text;
    }
    // Refused requests never reached the server; the redirects were not followed.
    for (const auto& received : server.requests()) EXPECT_NE(received.target, "/echo");
}

TEST_F(HttpClientTest, RefusalCompletesOnTheNextPollWithAWarning) {
    log::clearRecent();
    int calls = 0;
    client.request({.url = "http://example.invalid/score"}, [&](bool error, std::string text) {
        ++calls;
        EXPECT_TRUE(error);
        EXPECT_NE(text.find("refused"), std::string::npos) << text;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.pendingCount(), 1u);
    client.poll(); // without waiting: nothing went to the network
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.pendingCount(), 0u);

    bool warned = false;
    for (const auto& line : log::recent(16)) {
        warned =
            warned || (line.level == log::Level::Warning && line.text.find("example.invalid") != std::string::npos);
    }
    EXPECT_TRUE(warned);
}

// URLs were logged with their user and password.
TEST_F(HttpClientTest, LoggedUrlsLeaveOutCredentialsAndQueries) {
    log::clearRecent();
    auto refused = fetch({.url = "http://ada:s3cret@example.invalid/score?token=t0ken"});
    auto failed = fetch({.url = "http://ada:s3cret@127.0.0.1:1/score#frag"});
    ASSERT_TRUE(refused && failed);
    bool namedHost = false;
    for (const auto& line : log::recent(16)) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("ada"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("t0ken"), std::string::npos) << line.text;
        namedHost = namedHost || line.text.find("http://127.0.0.1:1/score") != std::string::npos;
    }
    EXPECT_TRUE(namedHost);
    EXPECT_EQ(refused->text.find("s3cret"), std::string::npos) << refused->text;
    EXPECT_EQ(failed->text.find("s3cret"), std::string::npos) << failed->text;
}

TEST_F(HttpClientTest, CompletionRunsOnThePollingThreadOnlyInsidePoll) {
    bool insidePoll = false;
    int calls = 0;
    int callsOutsidePoll = 0;
    std::optional<std::thread::id> completedOn;
    client.request({.url = server.url("/echo")}, [&](bool error, std::string) {
        EXPECT_FALSE(error);
        ++calls;
        if (!insidePoll) ++callsOutsidePoll;
        completedOn = std::this_thread::get_id();
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
        client.waitForActivity(20);
        insidePoll = true;
        client.poll();
        insidePoll = false;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callsOutsidePoll, 0);
    ASSERT_TRUE(completedOn);
    EXPECT_EQ(*completedOn, std::this_thread::get_id());
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, CompletionsMayStartNewRequests) {
    std::vector<std::string> answers;
    client.request({.url = server.url("/echo")}, [&](bool, std::string first) {
        answers.push_back(first);
        client.request({.method = "POST", .url = server.url("/echo")},
                       [&](bool, std::string second) { answers.push_back(second); });
        client.request({.url = "http://example.invalid/"}, [&](bool, std::string third) { answers.push_back(third); });
    });
    ASSERT_TRUE(test::pollUntil(client, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0], "ok GET");
    EXPECT_TRUE(answers[1] == "ok POST" || answers[2] == "ok POST");
}

TEST_F(HttpClientTest, DestructionWithTransfersInFlightCallsNothing) {
    auto local = std::make_unique<HttpClient>();
    int calls = 0;
    local->request({.url = server.url("/slow")}, [&](bool, std::string) { ++calls; });
    local->request({.url = "http://example.invalid/"}, [&](bool, std::string) { ++calls; });
    ASSERT_TRUE(test::pollUntil(*local, [&] { return !server.requests().empty(); }));
    EXPECT_EQ(local->pendingCount(), 1u); // the refusal was delivered by that poll
    EXPECT_EQ(calls, 1);
    local.reset();
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, NonUtf8BodyIsDeliveredUnchanged) {
    const std::string bytes("\xff\xfe\0\x80 text\xc3", 10);
    server.route("GET", "/binary", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(bytes, "application/octet-stream");
    });
    auto outcome = fetch({.url = server.url("/binary")});
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->text, bytes);
}

TEST_F(HttpClientTest, AnswersOverTheLimitFailWithOrWithoutContentLength) {
    const std::string big(1000, 'x');
    server.route("GET", "/sized", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "text/plain");
    });
    server.route("GET", "/chunked", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
            if (offset < big.size())
                sink.write(big.data() + offset, 100);
            else
                sink.done();
            return true;
        });
    });
    client.setResponseLimit(999);
    for (const char* path : {"/sized", "/chunked"}) {
        auto outcome = fetch({.url = server.url(path)});
        ASSERT_TRUE(outcome) << path;
        EXPECT_TRUE(outcome->error) << path;
        EXPECT_EQ(outcome->text, "response too large") << path;
    }
    client.setResponseLimit(1000);
    auto outcome = fetch({.url = server.url("/chunked")});
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->error) << outcome->text;
    EXPECT_EQ(outcome->text, big);
}

} // namespace
} // namespace platform
