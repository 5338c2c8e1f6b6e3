#pragma once
// Blocking HTTP requests that share a cookie jar, for start-up and tool code (it stalls a frame loop).

#include "platform/net/http_types.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Cookies set by answers are kept for the session's later requests and sent only where the cookie rules allow
// (by default to the host that set them). Same URL policy as HttpClient.
class CookieSession {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    CookieSession();
    ~CookieSession();
    CookieSession(const CookieSession&) = delete;
    CookieSession& operator=(const CookieSession&) = delete;

    HttpResult perform(const HttpRequest& request);
    HttpResult get(std::string url, Headers headers = {}, float timeoutSeconds = kDefaultHttpTimeoutSeconds);
    HttpResult post(std::string url, std::string body, Headers headers = {},
                    float timeoutSeconds = kDefaultHttpTimeoutSeconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
