// The blocking HTTP clients offered to games: PomeruSDK_HttpHelper (a browser-like identity and a cookie jar) and
// PomeruSDK_HttpTool (the service's common headers on top). They stall the calling thread: never call them inside a
// frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/framework/PomeruSDK_Singletons.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

namespace platform {
class CookieSession;
}

namespace pomeru {

struct PomeruSDK_Cookie {
    std::string name;
    std::string value;
    bool operator==(const PomeruSDK_Cookie&) const = default;
};

class PomeruSDK_HttpHelper {
public:
    // Simultaneous connections per host the client asks for; libcurl shares connections within the jar's session.
    static constexpr int ConnectionLimit = 100;
    static const std::vector<std::string>& UserAgents();

    PomeruSDK_HttpHelper();
    ~PomeruSDK_HttpHelper();
    PomeruSDK_HttpHelper(const PomeruSDK_HttpHelper&) = delete;
    PomeruSDK_HttpHelper& operator=(const PomeruSDK_HttpHelper&) = delete;

    std::string _encoding = "UTF-8";
    std::string _useragent;
    std::string _accept = "text/html, application/xhtml+xml, application/xml, */*";
    // Milliseconds.
    std::int32_t _timeout = 30000;
    std::string _contenttype = "application/json";
    // Raw cookie text a game set.
    std::string _cookies;
    PomeruSDK_FormData _headers;

    void SetEncoding(std::string encoding) { _encoding = std::move(encoding); }
    void SetUserAgent(std::string agent) { _useragent = std::move(agent); }
    void SetCookiesString(std::string cookies) { _cookies = std::move(cookies); }
    void SetTimeOut(std::int32_t msec) { _timeout = msec; }
    void SetContentType(std::string type) { _contenttype = std::move(type); }
    void SetAccept(std::string accept) { _accept = std::move(accept); }
    // Draws the user agent again from the pool.
    void RandUserAgent();
    // Sets or replaces an extra header of every request.
    void AddHeader(const std::string& key, const std::string& value);
    void ClearHeader() { _headers.clear(); }
    // Empties the cookie text, drops the jar and the extra headers.
    void InitCookie();

    // The body as text; empty text on failure (logged "HttpGet Error: ...").
    std::string HttpGet(const std::string& url) { return HttpGet(url, url); }
    std::string HttpGet(const std::string& url, const std::string& refer);
    // The body as bytes; std::nullopt on failure.
    std::optional<std::string> HttpGetMine(const std::string& url);
    // POSTs `data` trimmed of surrounding white space; empty text on failure.
    std::string HttpPost(const std::string& url, const std::string& data) { return HttpPost(url, data, url); }
    std::string HttpPost(const std::string& url, const std::string& data, const std::string& refer);

    // Every byte as "%" and two lowercase hexadecimal digits.
    static std::string UrlEncode(std::string_view str);
    // "a=1; path=/; b=2, c=3" → a, b, c: pieces split at ";" and ",", name=value pairs, without domain, path and
    // expires.
    static std::vector<PomeruSDK_Cookie> ConvertCookieString(std::string_view ck);
    // The jar is libcurl's and not walked: nothing is shown.
    void DebugCookies() const {}

private:
    struct Outcome {
        bool ok = false;
        std::string text;
    };
    Outcome perform(const std::string& method, const std::string& url, std::string body, const std::string& refer);

    // The jar: cookies an answer sets go back only where the cookie rules allow, by default to the host that set them.
    std::unique_ptr<::platform::CookieSession> session_;
};

// The blocking client with the service's common headers.
class PomeruSDK_HttpTool final : public PomeruSDK_SingletonAutoMono<PomeruSDK_HttpTool> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_HttpTool";

    bool checking = false;
    std::unique_ptr<PomeruSDK_HttpHelper> http;

    // Once per process: the client and the five common headers.
    void checkHttp();
    static std::string getUrl() { return PomeruSDK_WebRequest::getUrl(); }
    // `route` below the API root unless `abs`; the body text, empty on failure.
    std::string httpGet(const std::string& route, bool abs = false);
    std::string httpPost(const std::string& route, const std::string& data, bool abs = false);
};

} // namespace pomeru
