#include "sdk/services/PomeruSDK_ComplianceNet.hpp"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/core/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene/world.hpp"

namespace pomeru::compliance_net {

namespace {

// Until the service client carries these, the addresses live here.
std::string& serviceBase() {
    static std::string url;
    return url;
}
std::string& documentBase() {
    static std::string url;
    return url;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void send(platform::World& world, platform::HttpRequest request, Answer done) {
    auto* client = world.service<platform::HttpClient>();
    if (!client) {
        platform::log::warn("compliance: no HTTP client, request not sent");
        if (done) done(true, "no HTTP client");
        return;
    }
    client->request(std::move(request), [done = std::move(done)](bool error, std::string text) {
        if (done) done(error, std::move(text));
    });
}

} // namespace

void setBaseUrls(std::string service, std::string document) {
    serviceBase() = std::move(service);
    documentBase() = std::move(document);
}

std::string serviceBaseUrl() {
    return withoutTrailingSlash(serviceBase());
}

std::string documentBaseUrl() {
    return withoutTrailingSlash(documentBase());
}

void get(platform::World& world, std::string url, Answer done) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"}};
    send(world, std::move(request), std::move(done));
}

void post(platform::World& world, std::string url, std::map<std::string, std::string> body, Answer done) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (auto& [key, value] : body) record[key] = value;
    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = record.dump();
    send(world, std::move(request), std::move(done));
}

void getDocument(platform::World& world, std::string url, Answer done) {
    platform::HttpRequest request;
    request.url = std::move(url);
    send(world, std::move(request), std::move(done));
}

void downloadImage(platform::World& world, std::string url, Picture done) {
    auto* client = world.service<platform::HttpClient>();
    if (!client) {
        platform::log::warn("compliance: no HTTP client, picture not fetched");
        if (done) done(std::nullopt);
        return;
    }
    client->downloadImage(std::move(url), std::move(done));
}

std::string escapeQuery(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

} // namespace pomeru::compliance_net
