/*
 * Sends the compliance requests over two separate clients. Service calls (get, post) go through
 * the PomeruSDK_WebRequest singleton, while documents and pictures use the world's HttpClient
 * directly. When the client is missing, the callback is told of the failure before the function
 * returns, so callers must be ready for it to run inside their own call. Base URLs are kept in
 * PomeruSDK_ConfigData and trimmed on reading, so a path that starts with "/" can be appended.
 */
#include "sdk/services/PomeruSDK_ComplianceNet.hpp"

#include <utility>

#include "platform/core/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

namespace pomeru::compliance_net {

namespace {

// Removes the whole run of slashes, so "a//" becomes "a" and "/" becomes empty. The empty test
// must come first, because back() on an empty string is undefined.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

} // namespace

void setBaseUrls(std::string service, std::string document) {
    PomeruSDK_ConfigData::serviceBaseUrl = std::move(service);
    PomeruSDK_ConfigData::documentBaseUrl = std::move(document);
}

std::string serviceBaseUrl() {
    return withoutTrailingSlash(PomeruSDK_ConfigData::serviceBaseUrl);
}

std::string documentBaseUrl() {
    return withoutTrailingSlash(PomeruSDK_ConfigData::documentBaseUrl);
}

void get(platform::World&, std::string url, Answer done) {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    if (!client) {
        platform::log::warn("compliance: no service client, request not sent");
        // Calling an empty std::function throws, hence the test; a caller may pass no callback.
        if (done) done(true, "no service client");
        return;
    }
    client->Get(url, std::move(done), true);
}

void post(platform::World&, std::string url, PomeruSDK_FormData body, Answer done) {
    PomeruSDK_WebRequest* client = PomeruSDK_WebRequest::GetInstance();
    if (!client) {
        platform::log::warn("compliance: no service client, request not sent");
        if (done) done(true, "no service client");
        return;
    }
    client->Post(url, body, std::move(done), true);
}

void getDocument(platform::World& world, std::string url, Answer done) {
    auto* http = world.service<platform::HttpClient>();
    if (!http) {
        platform::log::warn("compliance: no HTTP client, document not fetched");
        if (done) done(true, "no HTTP client");
        return;
    }
    platform::HttpRequest request;
    request.url = std::move(url);
    // The callback moves into the lambda, which keeps it alive until the answer arrives. Only the
    // URL is set on the request.
    http->request(std::move(request), [done = std::move(done)](bool error, std::string text) {
        if (done) done(error, std::move(text));
    });
}

void downloadImage(platform::World& world, std::string url, Picture done) {
    auto* client = world.service<platform::HttpClient>();
    if (!client) {
        platform::log::warn("compliance: no HTTP client, picture not fetched");
        // An empty optional is the only failure signal here, as Picture carries no error text.
        if (done) done(std::nullopt);
        return;
    }
    client->downloadImage(std::move(url), std::move(done));
}

// Meant for one query value, not a whole URL, since "/", "?" and "&" are escaped too. "%" turns
// into "%25", so escaping twice changes the text.
std::string escapeQuery(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would give a negative index into kHex. Multi-byte
    // characters are escaped byte by byte.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first, then the low half: "/" is 47, 47 >> 4 is 2 and 47 & 15 is 15,
            // giving "%2F".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

} // namespace pomeru::compliance_net
