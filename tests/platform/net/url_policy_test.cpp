/*
 * Checks two functions against tables of input and expected answer: urlRefusal(), which gives a
 * reason or nothing for a whole URL, and isLoopbackHost(), which judges a bare host. The URL rows
 * mix scheme, letter case, user part, fragment and look-alike names, so that the decision must
 * rest on the host really connected to.
 */
#include "platform/net/url_policy.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UrlPolicyTest, HttpsAnywherePlainHttpOnlyToThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/api?x=1", true},
        {"HTTPS://Example.COM/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.4.5.6/", true},
        {"http://localhost/", true},
        {"http://LocalHost:9/", true},
        {"http://[::1]:8080/", true},
        {"http://example.invalid/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1@example.com/", false},  // the host is after the user part
        {"http://example.com#@127.0.0.1/", false}, // and before the fragment
        // libcurl reads a user "example.com\\" here and connects to 127.0.0.1: the same parse drives the transfer.
        {"http://example.com\\@127.0.0.1/", true},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"gopher://127.0.0.1/", false},
        {"//127.0.0.1/", false},
        {"", false},
        {"https://", false},
    };
    for (const auto& [url, allowed] : cases) {
        auto refusal = urlRefusal(url);
        // An empty optional means the URL is allowed, hence the negation; on a mismatch the
        // message shows the refusal text or "allowed".
        EXPECT_EQ(!refusal.has_value(), allowed) << url << ": " << refusal.value_or("allowed");
    }
}

TEST(UrlPolicyTest, LoopbackHosts) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"localhost", true},
        {"LOCALHOST", true},
        {"[::1]", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"126.0.0.1", false},
        {"0.0.0.0", false},
        {"[::]", false},
        {"localhost.", false},
        {"mylocalhost", false},
        {"127.0.0.1.nip.io", false},
        {"", false},
    };
    for (const auto& [host, loopback] : cases) EXPECT_EQ(isLoopbackHost(host), loopback) << host;
}

} // namespace
} // namespace platform
