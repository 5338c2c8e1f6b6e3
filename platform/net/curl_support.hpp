#pragma once
// libcurl plumbing shared by the frame-driven client and the blocking session; not for use outside platform/net.

#include "platform/net/http_types.hpp"

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::curlsupport {

// `text` cut short and with control characters replaced, fit for a log line.
// ASCII case-insensitive equality (schemes, host names, header names).
bool equalsNoCase(std::string_view a, std::string_view b);

std::string printable(std::string_view text);
// `url` without its query and fragment (which may carry tokens), fit for a log line.
std::string logUrl(std::string_view url);

// Initialises libcurl once per process, before the first handle.
void ensureGlobalInit();

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

struct ParsedUrl {
    UrlPtr handle;
    bool loopback = false;
};

struct UrlCheck {
    std::optional<ParsedUrl> url;
    // Why the URL is refused when `url` is empty.
    std::string refusal;
};

UrlCheck checkUrl(std::string_view url);

inline constexpr std::size_t kDefaultResponseLimit = 32u * 1024u * 1024u;

// One prepared transfer. It is pointed to by its easy handle's callbacks, so it never moves.
struct Transfer {
    UrlPtr url;
    SlistPtr headers;
    std::string method;
    std::string requestBody;
    std::string responseBody;
    std::size_t responseLimit = kDefaultResponseLimit;
    bool overLimit = false;
    float timeoutSeconds = 0;
    // The URL without its query, for log lines.
    std::string logUrl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Last, so that it is cleaned up before everything it points to.
    EasyPtr easy;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

struct Prepared {
    std::unique_ptr<Transfer> transfer;
    // Why the request is refused when `transfer` is empty.
    std::string refusal;
};

// Checks `request` against the URL policy and sets up an easy handle for it (TLS verified, http(s) only,
// redirects only to https).
Prepared prepare(const HttpRequest& request, std::size_t responseLimit);

// The result of a finished transfer; logs failures.
HttpResult finish(Transfer& transfer, CURLcode code);

} // namespace platform::curlsupport
