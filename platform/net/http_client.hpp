#pragma once
// Frame-driven HTTP client: requests run in the background of libcurl's multi interface and complete in poll().

#include "platform/image/image_decode.hpp"
#include "platform/net/http_types.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class HttpClient {
public:
    using Completion = std::function<void(bool error, std::string text)>;
    using ImageCompletion = std::function<void(std::optional<DecodedImage> image)>;

    HttpClient();
    // Abandons transfers still running; their completions are not called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts `request`. `done` runs inside a later poll() (a refused request too), never inside request():
    // with error false and the body, or error true and a short description.
    void request(HttpRequest request, Completion done);
    // GET `url` and decode the answer as a picture; std::nullopt (with a warning) when that fails.
    void downloadImage(std::string url, ImageCompletion done, float timeoutSeconds = kDefaultHttpTimeoutSeconds);

    // Called once per frame: moves transfers on without waiting and runs the completions of finished ones.
    // Completions may start new requests; they must not destroy the client.
    void poll();
    // Blocks up to `milliseconds` until a transfer has something to do (tools and tests; never in a frame).
    void waitForActivity(int milliseconds);
    // Requests whose completion has not run yet.
    std::size_t pendingCount() const;

    // Answers larger than this fail with "response too large".
    void setResponseLimit(std::size_t bytes) { responseLimit_ = bytes; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::size_t responseLimit_;
};

} // namespace platform
