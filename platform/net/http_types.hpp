#pragma once
// Request and result types shared by the HTTP client and the blocking cookie session.

#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr float kDefaultHttpTimeoutSeconds = 15.0f;

struct HttpRequest {
    // GET, POST, PUT, PATCH, DELETE or HEAD (upper-case letters only).
    std::string method = "GET";
    std::string url;
    // Sent in the given order, after the headers the transport adds itself.
    std::vector<std::pair<std::string, std::string>> headers = {};
    // Sent as is; ignored for GET and HEAD.
    std::string body = {};
    // The whole transfer, connection included; 0 or less means no limit.
    float timeoutSeconds = kDefaultHttpTimeoutSeconds;
};

struct HttpResult {
    // A refusal, a transport failure, a time-out or an HTTP status of 400 or more.
    bool error = false;
    // The body as received (not necessarily UTF-8), or a short description of the error.
    std::string text;
    // The HTTP status, 0 when no answer arrived.
    int status = 0;
};

} // namespace platform
