/*
 * Sends asynchronous GET and POST requests to the service and reports each outcome through a
 * callback. Both go through send, which builds the address, copies the common headers and hands
 * the request to the world's HttpClient. A request that cannot be sent is queued by failLater and
 * reported from onFrame in a later frame, so its callback does not run inside Get or Post. Both
 * routes end in finish, which keeps the pending count and contains exceptions from callbacks.
 */
#include "sdk/services/PomeruSDK_WebRequest.hpp"

#include <nlohmann/json.hpp>

#include <exception>

#include "platform/core/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

namespace pomeru {

namespace log = ::platform::log;

namespace {

// Also catches a NUL character. It needs its own search because the set "\r\n" is passed as a C
// string, which would end at an embedded NUL.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

// A URL the client may try: it names a scheme. Paths on an empty service base URL do not.
bool hasAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

} // namespace

// The ordered type keeps the members in the order written here. With the replace handler, text
// that is not valid UTF-8 gets a replacement character; the default handler would throw.
std::string PomeruSDK_HeaderJson::toJson() const {
    nlohmann::ordered_json json;
    json["sdkVersion"] = sdkVersion;
    json["platformVersion"] = platformVersion;
    json["androidVersion"] = androidVersion;
    json["model"] = model;
    json["networkType"] = networkType;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Works without a manager too: channel falls back to "base", platform to "1" and uuid to the
// configured value. An empty platform or openid_uuid on the manager falls back in the same way,
// but an empty platformString is sent as it is.
PomeruSDK_FormData PomeruSDK_CommonHeaders() {
    PomeruSDKManager* facade = PomeruSDKManager::Instance();
    std::string channel = facade ? facade->platformString : std::string("base");
    std::string platform = facade && !facade->platform.empty() ? facade->platform : std::string("1");
    std::string uuid = facade && !facade->openid_uuid.empty() ? facade->openid_uuid : PomeruSDK_ConfigData::openid_uuid;
    return {{"channel", std::move(channel)},
            {"platform", std::move(platform)},
            {"umid", PomeruSDK_ConfigData::getOnlineDataId},
            {"uuid", std::move(uuid)},
            {"device", PomeruSDK_HeaderJson{}.toJson()}};
}

// Keeps query and fragment out of the log: "/rank?id=7#top" becomes "/rank". Without either mark,
// find_first_of gives npos and the whole text is kept.
std::string PomeruSDK_LogUrl(std::string_view url) {
    return std::string(url.substr(0, url.find_first_of("?#")));
}

// Relies on a base address without a trailing slash, which checkBaseUrls sees to. An empty base
// gives "/mini", which has no scheme and which send refuses.
std::string PomeruSDK_WebRequest::getUrl() {
    return PomeruSDK_ConfigData::serviceBaseUrl + "/mini";
}

std::string PomeruSDK_WebRequest::getUrlNoMini() {
    return PomeruSDK_ConfigData::serviceBaseUrl + "/";
}

void PomeruSDK_WebRequest::checkHttp() {
    if (!checking) setHeader();
}

// Takes a snapshot of the common headers. send triggers it only while checking is false, so
// changes to the configuration or the manager after that need another call to this method.
void PomeruSDK_WebRequest::setHeader() {
    _headers = PomeruSDK_CommonHeaders();
    checking = true;
}

void PomeruSDK_WebRequest::Get(const std::string& url, PomeruSDK_HttpCallback actionResult, bool abs) {
    send("GET", url, abs, {}, nullptr, std::move(actionResult));
}

void PomeruSDK_WebRequest::Post(const std::string& serverURL, const PomeruSDK_FormData& lstformData,
                                PomeruSDK_HttpCallback actionResult, bool abs) {
    Post(serverURL, lstformData, std::move(actionResult), {}, abs);
}

void PomeruSDK_WebRequest::Post(const std::string& serverURL, const PomeruSDK_FormData& lstformData,
                                PomeruSDK_HttpCallback actionResult, const PomeruSDK_FormData& addHeader, bool abs) {
    // Every value a JSON string, keys in insertion order; text that is not UTF-8 is replaced rather than refused.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // A repeated key keeps its first position and takes the last value. An empty form is sent as
    // "{}".
    for (const auto& [key, value] : lstformData) body[key] = value;
    send("POST", serverURL, abs, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &addHeader,
         std::move(actionResult));
}

void PomeruSDK_WebRequest::send(std::string method, const std::string& url, bool abs, std::string body,
                                const PomeruSDK_FormData* addHeader, PomeruSDK_HttpCallback actionResult) {
    // Both counters rise before any check, so requests that fail early are counted as well. Every
    // path from here has to reach finish once, or pending_ stays too high.
    ++started_;
    ++pending_;
    const std::string address = abs ? url : getUrl() + url;
    const std::string logUrl = PomeruSDK_LogUrl(address);
    // Only relative routes need the service address; with abs the caller's URL stands on its own
    // and is judged by its scheme below.
    if (PomeruSDK_ConfigData::serviceBaseUrl.empty() && !abs) {
        return failLater(std::string(kNoServiceAddress), std::move(actionResult), logUrl);
    }
    if (!hasAddress(address)) return failLater(std::string(kNoServiceAddress), std::move(actionResult), logUrl);
    ::platform::World* world = sdkWorld();
    ::platform::HttpClient* http = world ? world->service<::platform::HttpClient>() : nullptr;
    if (!http) return failLater("HTTP is unavailable", std::move(actionResult), logUrl);

    // Comes after the checks, so a request refused earlier does not fix the header snapshot.
    checkHttp();
    ::platform::HttpRequest request;
    request.method = std::move(method);
    request.url = address;
    request.body = std::move(body);
    request.timeoutSeconds = static_cast<float>(_timeout) / 1000.0f;
    auto add = [&](const std::string& name, const std::string& value) {
        // A value with a line break would start a header of its own.
        if (hasLineBreak(name) || hasLineBreak(value)) {
            log::error("------http: header '{}' holds a line break and is not sent", name);
            return;
        }
        // Names only: values such as the uuid stay out of the log.
        log::info("  key:{}", name);
        request.headers.emplace_back(name, value);
    };
    for (const auto& [name, value] : _headers) add(name, value);
    add("Content-Type", _contenttype);
    if (addHeader)
        for (const auto& [name, value] : *addHeader) add(name, value);

    ::platform::Ref<PomeruSDK_WebRequest> self = this;
    // The answer may arrive after this component is gone, so the callback holds a Ref and tests it
    // instead of capturing this. The log address is copied for the same reason.
    http->request(std::move(request),
                  [self, logUrl, callback = std::move(actionResult)](bool isErr, std::string text) mutable {
                      if (PomeruSDK_WebRequest* client = self.get()) {
                          PomeruSDK_WebRequest::finish(client, callback, isErr, std::move(text), logUrl);
                      } else {
                          // The client went with its world; the caller still hears of the request once.
                          PomeruSDK_WebRequest::finish(nullptr, callback, isErr, std::move(text), logUrl);
                      }
                  });
}

// Stamps the failure with the current frame so that onFrame can hold it back until a later one.
// Without a world the stamp is 0.
void PomeruSDK_WebRequest::failLater(std::string text, PomeruSDK_HttpCallback callback, std::string logUrl) {
    log::warn("------http: {} not sent: {}", logUrl, text);
    const ::platform::World* world = sdkWorld();
    const std::int64_t frame = world ? world->clock().frameCount() : 0;
    deferred_.push_back(Deferred{frame, true, std::move(text), std::move(callback), std::move(logUrl)});
}

void PomeruSDK_WebRequest::onFrame() {
    if (deferred_.empty()) return;
    const std::int64_t now = world().clock().frameCount();
    std::vector<Deferred> due;
    // Due entries are moved out before any callback runs, because a callback may send again and so
    // append to deferred_ while it is being walked. An entry stamped in frame 10 stays during
    // frame 10 and is delivered in frame 11; entries keep their order.
    std::erase_if(deferred_, [&](Deferred& d) {
        if (d.frame >= now) return false;
        due.push_back(std::move(d));
        return true;
    });
    for (Deferred& d : due) finish(this, d.callback, d.isErr, std::move(d.text), d.logUrl);
}

// Static so that it can also run with a null client, when only the callback is left to serve.
void PomeruSDK_WebRequest::finish(PomeruSDK_WebRequest* client, const PomeruSDK_HttpCallback& callback, bool isErr,
                                  std::string text, const std::string& logUrl) {
    // Lowered before the callback, which therefore sees a count without its own request. A missing
    // callback still counts as finished.
    if (client && client->pending_ > 0) --client->pending_;
    if (!callback) return;
    // An exception stops here, so one failing callback does not keep onFrame from delivering the
    // remaining entries.
    try {
        callback(isErr, std::move(text));
    } catch (const std::exception& e) {
        log::error("------http: the callback of {} threw: {}", logUrl, e.what());
    } catch (...) {
        log::error("------http: the callback of {} threw", logUrl);
    }
}

// Reports counters and header names for inspection; header values are left out. The list is empty
// until the first setHeader.
void PomeruSDK_WebRequest::describe(nlohmann::json& out) const {
    out["pending"] = pending_;
    out["started"] = started_;
    out["checking"] = checking;
    out["timeoutMs"] = _timeout;
    nlohmann::json names = nlohmann::json::array();
    for (const auto& header : _headers) names.push_back(header.first);
    out["headers"] = std::move(names);
}

} // namespace pomeru
