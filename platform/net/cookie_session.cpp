#include "platform/net/cookie_session.hpp"

#include "platform/core/log.hpp"
#include "platform/net/curl_support.hpp"

namespace platform {

struct CookieSession::State {
    // Cookies, connections, DNS answers and TLS sessions live here, between one easy handle and the next.
    CURLSH* share = nullptr;
};

CookieSession::CookieSession() : state_(std::make_unique<State>()) {
    curlsupport::ensureGlobalInit();
    state_->share = curl_share_init();
    if (state_->share == nullptr) {
        log::error("http: cookie session not created; requests will fail");
        return;
    }
    for (curl_lock_data data :
         {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
        curl_share_setopt(state_->share, CURLSHOPT_SHARE, data);
    }
}

CookieSession::~CookieSession() {
    if (state_->share != nullptr) curl_share_cleanup(state_->share);
}

HttpResult CookieSession::perform(const HttpRequest& request) {
    auto refuse = [&](std::string reason) {
        log::warn("http: {} {} refused: {}", curlsupport::printable(request.method), curlsupport::logUrl(request.url),
                  reason);
        return HttpResult{true, std::move(reason), 0};
    };
    if (state_->share == nullptr) return refuse("HTTP is unavailable");
    curlsupport::Prepared prepared = curlsupport::prepare(request, curlsupport::kDefaultResponseLimit);
    if (!prepared.transfer) return refuse(std::move(prepared.refusal));
    CURL* easy = prepared.transfer->easy.get();
    // An empty cookie file name switches the cookie engine on without reading any file.
    if (curl_easy_setopt(easy, CURLOPT_SHARE, state_->share) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") != CURLE_OK) {
        return refuse("could not use the cookie jar");
    }
    CURLcode code = curl_easy_perform(easy);
    return curlsupport::finish(*prepared.transfer, code);
}

HttpResult CookieSession::get(std::string url, Headers headers, float timeoutSeconds) {
    return perform(HttpRequest{.method = "GET",
                               .url = std::move(url),
                               .headers = std::move(headers),
                               .body = {},
                               .timeoutSeconds = timeoutSeconds});
}

HttpResult CookieSession::post(std::string url, std::string body, Headers headers, float timeoutSeconds) {
    return perform(HttpRequest{.method = "POST",
                               .url = std::move(url),
                               .headers = std::move(headers),
                               .body = std::move(body),
                               .timeoutSeconds = timeoutSeconds});
}

} // namespace platform
