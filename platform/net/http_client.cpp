/*
 * Runs HTTP transfers on a libcurl multi handle and hands each outcome to its completion from
 * poll(). request() either enters a transfer in the running map, keyed by its easy handle, or
 * queues a refusal. poll() drives libcurl, turns finished transfers into results and then calls
 * their completions along with those of refusals queued earlier. downloadImage() is a request
 * whose completion decodes the body. The shared state has no locking, so the calls belong on one
 * thread.
 */
#include "platform/net/http_client.hpp"

#include "platform/core/log.hpp"
#include "platform/net/curl_support.hpp"

#include <span>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

struct Running {
    std::unique_ptr<curlsupport::Transfer> transfer;
    HttpClient::Completion done;
};

struct Finished {
    HttpResult result;
    HttpClient::Completion done;
};

// Contains exceptions, so that one failing completion neither stops the others nor leaves
// `polling` set in poll().
void complete(Finished& finished) {
    try {
        finished.done(finished.result.error, std::move(finished.result.text));
    } catch (const std::exception& e) {
        log::error("http: a completion threw: {}", e.what());
    } catch (...) {
        log::error("http: a completion threw");
    }
}

} // namespace

struct HttpClient::State {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, Running> running;
    // Refused requests, completed on the next poll.
    std::vector<Finished> refused;
    bool polling = false;
};

HttpClient::HttpClient() : state_(std::make_unique<State>()), responseLimit_(curlsupport::kDefaultResponseLimit) {
    curlsupport::ensureGlobalInit();
    state_->multi = curl_multi_init();
    if (state_->multi == nullptr) log::error("http: libcurl multi handle not created; requests will fail");
}

HttpClient::~HttpClient() {
    // libcurl wants easy handles taken off the multi handle before they are freed, and the multi
    // handle cleaned up last.
    for (auto& [easy, running] : state_->running) curl_multi_remove_handle(state_->multi, easy);
    state_->running.clear();
    if (state_->multi != nullptr) curl_multi_cleanup(state_->multi);
}

void HttpClient::request(HttpRequest request, Completion done) {
    auto refuse = [&](std::string reason) {
        log::warn("http: {} {} refused: {}", curlsupport::printable(request.method), curlsupport::logUrl(request.url),
                  reason);
        state_->refused.push_back(Finished{HttpResult{true, std::move(reason), 0}, std::move(done)});
    };
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!done) done = [](bool, std::string) {};
    if (state_->multi == nullptr) return refuse("HTTP is unavailable");
    curlsupport::Prepared prepared = curlsupport::prepare(request, responseLimit_);
    if (!prepared.transfer) return refuse(std::move(prepared.refusal));
    CURL* easy = prepared.transfer->easy.get();
    if (curl_multi_add_handle(state_->multi, easy) != CURLM_OK) return refuse("could not start the transfer");
    state_->running.emplace(easy, Running{std::move(prepared.transfer), std::move(done)});
}

void HttpClient::downloadImage(std::string url, ImageCompletion done, float timeoutSeconds) {
    HttpRequest get{
        .method = "GET", .url = std::move(url), .headers = {}, .body = {}, .timeoutSeconds = timeoutSeconds};
    // Taken before the URL is moved into request(), for the warnings logged once the transfer is
    // over.
    std::string logUrl = curlsupport::logUrl(get.url);
    request(std::move(get), [done = std::move(done), logUrl](bool error, std::string text) {
        if (!done) return;
        if (error) {
            log::warn("image: {} not downloaded: {}", logUrl, text);
            return done(std::nullopt);
        }
        std::optional<DecodedImage> image =
            decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        if (!image) log::warn("image: {} is not a usable picture", logUrl);
        done(std::move(image));
    });
}

void HttpClient::poll() {
    if (state_->polling) return; // a completion calling poll() again
    state_->polling = true;
    // Taken as a batch: a request refused from within a completion below lands in the emptied list
    // and waits for the next poll.
    std::vector<Finished> finished = std::move(state_->refused);
    state_->refused.clear();

    if (state_->multi != nullptr && !state_->running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(state_->multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied out first, because removing the easy handle invalidates the
            // message.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = state_->running.find(easy);
            if (it == state_->running.end()) continue;
            curl_multi_remove_handle(state_->multi, easy);
            // The result is built while the map entry still owns the transfer; erasing the entry
            // then destroys it.
            finished.push_back(Finished{curlsupport::finish(*it->second.transfer, code), std::move(it->second.done)});
            state_->running.erase(it);
        }
    }

    // Bookkeeping is done before any completion runs, so completions may start new requests.
    for (Finished& f : finished) complete(f);
    state_->polling = false;
}

void HttpClient::waitForActivity(int milliseconds) {
    // A queued refusal needs only poll(), and without transfers there is nothing to wait for.
    if (!state_->refused.empty() || state_->running.empty() || state_->multi == nullptr) return;
    curl_multi_poll(state_->multi, nullptr, 0, milliseconds < 0 ? 0 : milliseconds, nullptr);
}

std::size_t HttpClient::pendingCount() const {
    return state_->running.size() + state_->refused.size();
}

} // namespace platform
