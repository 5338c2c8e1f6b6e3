#include "platform/net/curl_support.hpp"

#include "platform/core/log.hpp"
#include "platform/net/url_policy.hpp"

#include <cerrno>
#include <cmath>
#include <limits>

namespace platform {
namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A URL part as a string, or empty when the URL has none.
std::string urlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

bool isToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

bool isHeaderValue(std::string_view text) {
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

bool isMethod(std::string_view method) {
    if (method.empty()) return false;
    for (char c : method) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<curlsupport::Transfer*>(user);
    std::size_t bytes = size * count;
    if (bytes > transfer->responseLimit - transfer->responseBody.size()) {
        transfer->overLimit = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    try {
        transfer->responseBody.append(data, bytes);
    } catch (const std::exception&) {
        return 0;
    }
    return bytes;
}

std::string describeFailure(curlsupport::Transfer& transfer, CURLcode code) {
    CURL* easy = transfer.easy.get();
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return fmt::format("timeout after {:g} s", transfer.timeoutSeconds);
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        return osError == ECONNREFUSED ? "connection refused" : "could not connect";
    }
    case CURLE_COULDNT_RESOLVE_HOST: return "host not found";
    case CURLE_PEER_FAILED_VERIFICATION: return "server certificate not trusted";
    case CURLE_SSL_CONNECT_ERROR: return "secure connection failed";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
    case CURLE_FILESIZE_EXCEEDED: return "response too large";
    case CURLE_WRITE_ERROR:
        if (transfer.overLimit) return "response too large";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        long redirects = 0;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        if (redirects > 0) return "redirect to a refused scheme";
        break;
    }
    default: break;
    }
    return curl_easy_strerror(code);
}

template <typename T> bool setOption(CURL* easy, CURLoption option, T value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

} // namespace

namespace curlsupport {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return out;
}

std::string logUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    // "scheme://user:password@host/path": the part before the last '@' of the authority is a secret.
    const std::size_t scheme = url.find("://");
    const std::size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t authorityEnd = std::min(url.find('/', authority), url.size());
    const std::size_t at = url.substr(authority, authorityEnd - authority).rfind('@');
    if (at == std::string_view::npos) return printable(url);
    return printable(std::string(url.substr(0, authority)) + std::string(url.substr(authority + at + 1)));
}

void ensureGlobalInit() {
    struct Global {
        Global() {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log::error("http: libcurl did not initialise");
        }
        ~Global() { curl_global_cleanup(); }
    };
    static Global global;
}

UrlCheck checkUrl(std::string_view url) {
    ensureGlobalInit();
    UrlCheck check;
    UrlPtr handle(curl_url());
    if (!handle) {
        check.refusal = "out of memory";
        return check;
    }
    std::string text(url);
    // Unknown schemes parse too, so that they are refused by name below.
    CURLUcode parsed = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (parsed != CURLUE_OK) {
        check.refusal = fmt::format("invalid URL ({})", curl_url_strerror(parsed));
        return check;
    }
    std::string scheme = urlPart(handle.get(), CURLUPART_SCHEME);
    std::string host = urlPart(handle.get(), CURLUPART_HOST);
    if (scheme != "http" && scheme != "https") {
        check.refusal = fmt::format("scheme '{}' refused: only http and https", scheme);
        return check;
    }
    bool loopback = isLoopbackHost(host);
    if (scheme == "http" && !loopback) {
        check.refusal = fmt::format("plain http to {} refused: use https", host);
        return check;
    }
    check.url = ParsedUrl{std::move(handle), loopback};
    return check;
}

Prepared prepare(const HttpRequest& request, std::size_t responseLimit) {
    Prepared prepared;
    std::string method = request.method.empty() ? std::string("GET") : request.method;
    if (!isMethod(method)) {
        prepared.refusal = fmt::format("invalid method '{}'", printable(method));
        return prepared;
    }
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isHeaderValue(value)) {
            prepared.refusal = fmt::format("invalid header '{}'", printable(name));
            return prepared;
        }
    }
    UrlCheck check = checkUrl(request.url);
    if (!check.url) {
        prepared.refusal = std::move(check.refusal);
        return prepared;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy) {
        prepared.refusal = "could not start a transfer";
        return prepared;
    }
    CURL* easy = transfer->easy.get();
    transfer->url = std::move(check.url->handle);
    transfer->method = method;
    transfer->responseLimit = responseLimit;
    transfer->timeoutSeconds = request.timeoutSeconds;
    transfer->logUrl = logUrl(request.url);

    // Lines are "Name: value"; "Name;" is curl's way of sending a header with an empty value.
    curl_slist* headers = nullptr;
    bool hasExpect = false;
    bool ok = true;
    auto addHeader = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers, line.c_str());
        if (grown == nullptr)
            ok = false;
        else
            headers = grown;
    };
    for (const auto& [name, value] : request.headers) {
        hasExpect = hasExpect || equalsNoCase(name, "Expect");
        addHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "Expect: 100-continue" round trip before large bodies.
    if (!hasExpect) addHeader("Expect:");
    transfer->headers.reset(headers);

    ok = ok && setOption(easy, CURLOPT_CURLU, transfer->url.get());
    ok = ok && setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    ok = ok && setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    ok = ok && setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    ok = ok && setOption(easy, CURLOPT_MAXREDIRS, 5L);
    ok = ok && setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    ok = ok && setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    ok = ok && setOption(easy, CURLOPT_NOSIGNAL, 1L);
    ok = ok && setOption(easy, CURLOPT_ACCEPT_ENCODING, "");
    ok = ok && setOption(easy, CURLOPT_USERAGENT, "zintar");
    ok = ok && setOption(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
    ok = ok && setOption(easy, CURLOPT_WRITEFUNCTION, &writeBody);
    ok = ok && setOption(easy, CURLOPT_WRITEDATA, transfer.get());
    ok = ok && setOption(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    ok = ok && setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(responseLimit));
    if (check.url->loopback) ok = ok && setOption(easy, CURLOPT_PROXY, ""); // this machine, never via a proxy
    if (request.timeoutSeconds > 0) {
        double ms = std::ceil(static_cast<double>(request.timeoutSeconds) * 1000.0);
        long limit = ms >= static_cast<double>(std::numeric_limits<long>::max()) ? std::numeric_limits<long>::max()
                                                                                 : static_cast<long>(ms);
        ok = ok && setOption(easy, CURLOPT_TIMEOUT_MS, limit);
    }

    if (method == "GET") {
        ok = ok && setOption(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        ok = ok && setOption(easy, CURLOPT_NOBODY, 1L);
    } else {
        transfer->requestBody = request.body;
        ok = ok && setOption(easy, CURLOPT_POST, 1L);
        ok = ok && setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        ok = ok && setOption(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
        if (method != "POST") ok = ok && setOption(easy, CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
    }

    if (!ok) {
        prepared.refusal = "could not set up the transfer";
        return prepared;
    }
    prepared.transfer = std::move(transfer);
    return prepared;
}

HttpResult finish(Transfer& transfer, CURLcode code) {
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (code != CURLE_OK) {
        result.error = true;
        result.text = describeFailure(transfer, code);
        const char* detail = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
        log::warn("http: {} {} failed: {} ({})", transfer.method, transfer.logUrl, result.text, detail);
        return result;
    }
    if (status >= 400) {
        result.error = true;
        result.text = fmt::format("HTTP {}", status);
        log::warn("http: {} {} answered {}", transfer.method, transfer.logUrl, status);
        return result;
    }
    result.text = std::move(transfer.responseBody);
    return result;
}

} // namespace curlsupport
} // namespace platform
