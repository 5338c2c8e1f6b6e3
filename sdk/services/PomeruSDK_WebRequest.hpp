// The asynchronous client of the maker's service: common headers, JSON bodies, one callback per request.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// A request body or a header table: text keys to text values, kept in insertion order.
using PomeruSDK_FormData = std::vector<std::pair<std::string, std::string>>;
// (isErr, text): the body, or the error description when the request failed or ended with an HTTP error status.
using PomeruSDK_HttpCallback = std::function<void(bool isErr, std::string text)>;

// The value of the header "device".
struct PomeruSDK_HeaderJson {
    std::string sdkVersion;
    std::string platformVersion;
    std::string androidVersion;
    std::string model;
    std::string networkType;

    // {"sdkVersion":...,"networkType":...} in this order.
    std::string toJson() const;
};

// The common headers every client sends: channel, platform, umid, uuid and device, from the facade and the
// deployment settings as they are now.
PomeruSDK_FormData PomeruSDK_CommonHeaders();

// `url` without its query and fragment, for log lines (a query may carry the openid uuid).
std::string PomeruSDK_LogUrl(std::string_view url);

class PomeruSDK_WebRequest final : public PomeruSDK_SingletonAutoMono<PomeruSDK_WebRequest> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_WebRequest";
    static constexpr std::string_view kNoServiceAddress = "no service address";

    // The common headers, built at the first request and then kept for the process.
    PomeruSDK_FormData _headers;
    // Request time-out in milliseconds.
    std::int32_t _timeout = 30000;
    bool checking = false;
    std::string _encoding = "UTF-8";
    std::string _contenttype = "application/json";

    // The service base URL + "/mini"; "/mini" alone when no service address is set.
    static std::string getUrl();
    // The service base URL + "/".
    static std::string getUrlNoMini();

    // `url` is a path below the API root unless `abs`. Returns at once; `actionResult` (may be empty) runs in a later
    // frame, exactly once.
    void Get(const std::string& url, PomeruSDK_HttpCallback actionResult, bool abs = false);
    void Post(const std::string& serverURL, const PomeruSDK_FormData& lstformData, PomeruSDK_HttpCallback actionResult,
              bool abs = false);
    // As above, with `addHeader` set after the common headers.
    void Post(const std::string& serverURL, const PomeruSDK_FormData& lstformData, PomeruSDK_HttpCallback actionResult,
              const PomeruSDK_FormData& addHeader, bool abs = false);

    void checkHttp();
    void setHeader();

    // Requests whose callback has not run yet.
    std::size_t pendingCount() const { return pending_; }
    // Requests that failed before reaching the HTTP client, whose callback waits for the next frame.
    std::size_t deferredCount() const { return deferred_.size(); }
    // Requests started since the process began (for the driver).
    std::int64_t startedCount() const { return started_; }

    void onFrame() override;
    void describe(nlohmann::json& out) const override;

private:
    struct Deferred {
        std::int64_t frame;
        bool isErr;
        std::string text;
        PomeruSDK_HttpCallback callback;
        std::string logUrl;
    };
    void send(std::string method, const std::string& url, bool abs, std::string body,
              const PomeruSDK_FormData* addHeader, PomeruSDK_HttpCallback actionResult);
    void failLater(std::string text, PomeruSDK_HttpCallback callback, std::string logUrl);
    // Runs the callback once, catching what it throws; `client` (may be gone: nullptr) counts the request done.
    static void finish(PomeruSDK_WebRequest* client, const PomeruSDK_HttpCallback& callback, bool isErr,
                       std::string text, const std::string& logUrl);

    std::vector<Deferred> deferred_;
    std::size_t pending_ = 0;
    std::int64_t started_ = 0;
};

} // namespace pomeru
