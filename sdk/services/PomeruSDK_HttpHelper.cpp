/*
 * Sends blocking HTTP requests through a cookie session and hands back the answer as text. The GET
 * and POST methods of PomeruSDK_HttpHelper all go through perform, which builds the request from
 * the current member settings, so a setter affects the requests made after it. PomeruSDK_HttpTool
 * owns one helper, created with the common headers on first use, and puts the service root before
 * relative routes. The static functions for URL encoding and cookie text use no client state.
 */
#include "sdk/services/PomeruSDK_HttpHelper.hpp"

#include <cctype>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/net/cookie_session.hpp"
#include "platform/scene/world.hpp"

namespace pomeru {

namespace log = ::platform::log;

namespace {

// Returns a view into the caller's text, so that text must outlive the result. The casts to
// unsigned char matter because std::isspace is undefined for negative values, which bytes above
// 127 have where char is signed.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Keeps empty parts, so n separators give n + 1 parts: "a;;b" yields "a", "" and "b", and empty
// text yields one empty part. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

} // namespace

const std::vector<std::string>& PomeruSDK_HttpHelper::UserAgents() {
    static const std::vector<std::string> pool = {
        "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/42.0.2311.90 Safari/537.36",
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; WOW64; Trident/7.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
        "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0)",
        "Mozilla/5.0 (Windows NT 6.1; rv:36.0) Gecko/20100101 Firefox/36.0",
        "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:31.0) Gecko/20130401 Firefox/31.0",
    };
    return pool;
}

PomeruSDK_HttpHelper::PomeruSDK_HttpHelper() : session_(std::make_unique<::platform::CookieSession>()) {
    RandUserAgent();
}

PomeruSDK_HttpHelper::~PomeruSDK_HttpHelper() = default;

// Without a world there is no random source, and the first entry is used. The drawn index is not
// checked against the pool, so it has to stay below count.
void PomeruSDK_HttpHelper::RandUserAgent() {
    const auto& pool = UserAgents();
    ::platform::World* world = sdkWorld();
    const int count = static_cast<int>(pool.size());
    const int index = world ? world->random().range(0, count) : 0;
    _useragent = pool[static_cast<std::size_t>(index)];
}

// Keys are compared with case, so "Token" and "token" are two entries. A replaced header keeps its
// position in the list.
void PomeruSDK_HttpHelper::AddHeader(const std::string& key, const std::string& value) {
    for (auto& header : _headers) {
        if (header.first == key) {
            header.second = value;
            return;
        }
    }
    _headers.emplace_back(key, value);
}

// The old session is dropped together with its cookies, while user agent, timeout and content type
// stay. On the helper inside PomeruSDK_HttpTool this also removes the common headers, and
// checkHttp does not add them a second time.
void PomeruSDK_HttpHelper::InitCookie() {
    _cookies.clear();
    session_ = std::make_unique<::platform::CookieSession>();
    _headers.clear();
}

// Common path of the GET and POST methods: it blocks until the session answers. Outcome.text is
// the body when ok is true; otherwise it is the error text that HttpGet logs.
PomeruSDK_HttpHelper::Outcome PomeruSDK_HttpHelper::perform(const std::string& method, const std::string& url,
                                                            std::string body, const std::string& refer) {
    ::platform::HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = std::move(body);
    // _timeout is in milliseconds and the request wants seconds: 30000 becomes 30.0.
    request.timeoutSeconds = static_cast<float>(_timeout) / 1000.0f;
    auto add = [&](const std::string& name, const std::string& value) {
        // A carriage return or line feed would end the header early and let the rest of the value
        // pass as another header. Only that header is left out; the request still goes ahead.
        if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            log::error("HttpHelper: header '{}' holds a line break and is not sent", name);
            return;
        }
        request.headers.emplace_back(name, value);
    };
    add("User-Agent", _useragent);
    add("Content-Type", _contenttype);
    add("Accept", _accept);
    add("Referer", refer);
    add("Connection", "keep-alive");
    // Extra headers are appended after the fixed ones, so an entry sharing a fixed name is added
    // beside it and does not replace it.
    for (const auto& [name, value] : _headers) add(name, value);
    ::platform::HttpResult result = session_->perform(request);
    return Outcome{!result.error, std::move(result.text)};
}

std::string PomeruSDK_HttpHelper::HttpGet(const std::string& url, const std::string& refer) {
    Outcome outcome = perform("GET", url, {}, refer);
    if (outcome.ok) return std::move(outcome.text);
    log::warn("HttpGet Error: {}", outcome.text);
    return {};
}

// Unlike HttpGet, this lets the caller tell a failure from an empty body. The address serves as
// its own referer, and a failure is not logged here.
std::optional<std::string> PomeruSDK_HttpHelper::HttpGetMine(const std::string& url) {
    Outcome outcome = perform("GET", url, {}, url);
    if (!outcome.ok) return std::nullopt;
    return std::move(outcome.text);
}

// An empty result can mean either a failed request or an empty answer.
std::string PomeruSDK_HttpHelper::HttpPost(const std::string& url, const std::string& data, const std::string& refer) {
    Outcome outcome = perform("POST", url, std::string(trim(data)), refer);
    return outcome.ok ? std::move(outcome.text) : std::string();
}

// Letters and digits are escaped too: "a b" becomes "%61%20%62". The output is exactly three times
// as long as the input, hence the reserve, and a multi-byte UTF-8 character is escaped byte by
// byte.
std::string PomeruSDK_HttpHelper::UrlEncode(std::string_view str) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(str.size() * 3);
    for (unsigned char byte : str) {
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xf]);
    }
    return out;
}

std::vector<PomeruSDK_Cookie> PomeruSDK_HttpHelper::ConvertCookieString(std::string_view ck) {
    std::vector<PomeruSDK_Cookie> cookies;
    for (std::string_view piece : split(ck, ';')) {
        if (piece.empty()) continue;
        for (std::string_view part : split(piece, ',')) {
            const std::vector<std::string_view> halves = split(trim(part), '=');
            // Only a part with exactly one "=" counts as a cookie, so "flag" and "k=v=w" are
            // dropped. This also disposes of the tail of an expiry date: in "expires=Wed, 01 Jan"
            // the comma splits off "01 Jan", which has no "=", and the first half goes by its name
            // below.
            if (halves.size() != 2) continue;
            const std::string_view name = trim(halves[0]);
            if (equalsNoCase(name, "domain") || equalsNoCase(name, "path") || equalsNoCase(name, "expires")) continue;
            cookies.push_back(PomeruSDK_Cookie{std::string(name), std::string(trim(halves[1]))});
        }
    }
    return cookies;
}

// Must run before http is used, since the pointer is null until then. The common headers are read
// once, so later configuration changes do not reach this client.
void PomeruSDK_HttpTool::checkHttp() {
    if (checking) return;
    checking = true;
    http = std::make_unique<PomeruSDK_HttpHelper>();
    for (const auto& [name, value] : PomeruSDK_CommonHeaders()) http->AddHeader(name, value);
}

std::string PomeruSDK_HttpTool::httpGet(const std::string& route, bool abs) {
    checkHttp();
    // No separator is added, so a relative route should start with "/": "/login" ends up as the
    // base URL followed by "/mini/login". The full address is also sent as the referer.
    const std::string url = abs ? route : getUrl() + route;
    return http->HttpGet(url, url);
}

std::string PomeruSDK_HttpTool::httpPost(const std::string& route, const std::string& data, bool abs) {
    checkHttp();
    const std::string url = abs ? route : getUrl() + route;
    return http->HttpPost(url, data, url);
}

} // namespace pomeru
