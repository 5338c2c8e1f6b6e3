/*
 * A listener thread runs httplib while the test thread adds routes and reads back what arrived.
 * Connections are read through a stream that keeps the raw bytes; dispatch() parses the head from
 * those bytes, takes the body from httplib's request, stores both and then runs the first matching
 * route. One mutex guards the routes, the recorded requests and the stop flag, and one condition
 * variable announces new requests and shutdown. pollUntil() is the client's side: it drives a
 * client until the awaited result is there.
 */
#pragma once
// Loopback HTTP server for the net tests: answers from routes the test adds and records each request as received.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::test {

struct ReceivedRequest {
    std::string method;
    // Path and query as sent.
    std::string target;
    // In the order they came over the wire.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Values of every header called `name` (any case), in order.
    std::vector<std::string> values(std::string_view name) const {
        std::vector<std::string> found;
        for (const auto& [key, value] : headers) {
            // The sizes must be compared first: std::equal walks the length of key and would read
            // past the end of a shorter name.
            if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                })) {
                found.push_back(value);
            }
        }
        return found;
    }
    bool has(std::string_view name) const { return !values(name).empty(); }
    // First value of the header. A missing header and one with an empty value both give "", so
    // has() is needed to tell them apart.
    std::string value(std::string_view name) const {
        auto found = values(name);
        return found.empty() ? std::string() : found.front();
    }
};

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Every path goes to dispatch(), which searches routes_ itself. Routes can therefore be added
    // while the server runs, without touching httplib's own handler tables.
    LoopbackServer() {
        auto dispatcher = [this](const httplib::Request& request, httplib::Response& response) {
            dispatch(request, response);
        };
        server_.Get(".*", dispatcher);
        server_.Post(".*", dispatcher);
        server_.Put(".*", dispatcher);
        server_.Patch(".*", dispatcher);
        server_.Delete(".*", dispatcher);
        server_.Options(".*", dispatcher);
        // Binding happens on the constructing thread, so port_ is set before the listener starts
        // and url() is usable as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("loopback server: no free port");
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            // Set also when listening fails; without it the wait below would spin forever, as
            // is_running() would not become true.
            listenReturned_ = true;
        });
        // stop() only works once the accept loop runs; connections made before then wait in the backlog.
        while (!server_.is_running() && !listenReturned_) std::this_thread::yield();
    }

    ~LoopbackServer() {
        {
            // The flag must be set and announced before the join: a handler parked in
            // holdUntilShutdown() would otherwise keep its worker, and so the listener thread,
            // busy until its own timeout.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The dispatchers and the listener thread hold `this`, so the object has to stay at one
    // address.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view target, std::string_view host = "127.0.0.1") const {
        return "http://" + std::string(host) + ":" + std::to_string(port_) + std::string(target);
    }

    // `method` is GET (which also answers HEAD), POST, PUT, PATCH, DELETE or OPTIONS; `pattern` matches the path.
    void route(std::string method, const std::string& pattern, Handler handler) {
        // Routes are tried in the order they were added and the first match wins. The pattern has
        // to cover the whole path, so "/a" does not match "/ab".
        std::lock_guard lock(mutex_);
        routes_.push_back(Route{std::move(method), std::regex(pattern), std::move(handler)});
    }

    // Returns a copy, since worker threads may append to the list as soon as the lock is released.
    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    // Waits until `count` requests have arrived; false after `limit`.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
    }

    // For handlers: keeps the answer back until the server shuts down.
    void holdUntilShutdown() {
        // Needs mutex_ to be free, which holds because dispatch() calls handlers after releasing
        // it. The 30 second cap keeps a forgotten handler from blocking for good.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return stopping_; });
    }

private:
    // Socket stream that keeps a copy of what it reads, so header order survives httplib's header map.
    class RecordingStream : public httplib::Stream {
    public:
        explicit RecordingStream(socket_t sock) : sock_(sock) {}
        using httplib::Stream::write;

        bool is_readable() const override { return waitFor(POLLIN); }
        bool is_writable() const override { return waitFor(POLLOUT); }
        // Gives -1 when nothing arrives in time and 0 when the peer has closed; just the bytes
        // really read are added to the copy.
        ssize_t read(char* data, size_t size) override {
            if (!waitFor(POLLIN)) return -1;
            ssize_t count = ::recv(sock_, data, size, 0);
            if (count > 0) received_.append(data, static_cast<std::size_t>(count));
            return count;
        }
        ssize_t write(const char* data, size_t size) override {
            if (!waitFor(POLLOUT)) return -1;
            // With MSG_NOSIGNAL a client that hung up makes send() fail instead of ending the test
            // process with SIGPIPE.
            return ::send(sock_, data, size, MSG_NOSIGNAL);
        }
        void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
        void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
        socket_t socket() const override { return sock_; }
        const std::string& received() const { return received_; }

    private:
        bool waitFor(short events) const {
            pollfd entry{sock_, events, 0};
            // Waits up to 5 seconds. A hang-up or socket error also gives a result above zero, and
            // the recv or send that follows then reports it.
            return ::poll(&entry, 1, 5000) > 0;
        }
        void address(bool remote, std::string& ip, int& port) const {
            sockaddr_in addr{};
            socklen_t length = sizeof(addr);
            int rc = remote ? getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &length)
                            : getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &length);
            char text[INET_ADDRSTRLEN] = {};
            // On failure ip and port keep the values the caller passed in. IPv4 is enough because
            // the server binds to 127.0.0.1.
            if (rc == 0 && inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text)) != nullptr) {
                ip = text;
                port = ntohs(addr.sin_port);
            }
        }

        socket_t sock_;
        std::string received_;
    };

    // One request per connection, read through a RecordingStream.
    class RecordingServer : public httplib::Server {
    public:
        // One pointer per thread: httplib runs the handler on the thread that processes the
        // socket, so dispatch() finds the stream of its own request even when several connections
        // are open.
        static inline thread_local const RecordingStream* current = nullptr;

    private:
        bool process_and_close_socket(socket_t sock) override {
            RecordingStream stream(sock);
            current = &stream;
            bool closed = false;
            // `true` asks httplib to close the connection after the answer, so the recorded bytes
            // begin with this request's head.
            bool ok = process_request(stream, true, closed, [](httplib::Request&) {});
            // Cleared while the stream still exists, so the pointer does not outlive it.
            current = nullptr;
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
            return ok;
        }
    };

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    // "GET /a?x=1 HTTP/1.1", then "Host: h", gives method "GET", target "/a?x=1" and the header
    // pair "Host", "h". A line without a space leaves the target empty.
    static ReceivedRequest parseHead(std::string_view raw) {
        ReceivedRequest request;
        // Dropping everything from the blank line on keeps body lines with a colon from being
        // taken for headers.
        raw = raw.substr(0, raw.find("\r\n\r\n"));
        std::size_t lineEnd = raw.find("\r\n");
        std::string_view requestLine = raw.substr(0, lineEnd);
        std::size_t space = requestLine.find(' ');
        request.method = std::string(requestLine.substr(0, space));
        std::string_view rest = space == std::string_view::npos ? std::string_view() : requestLine.substr(space + 1);
        request.target = std::string(rest.substr(0, rest.find(' ')));
        while (lineEnd != std::string_view::npos) {
            raw = raw.substr(lineEnd + 2);
            lineEnd = raw.find("\r\n");
            std::string_view line = raw.substr(0, lineEnd);
            std::size_t colon = line.find(':');
            // lineEnd has already moved on to the next line, so skipping a line here cannot loop
            // forever.
            if (colon == std::string_view::npos) continue;
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return request;
    }

    void dispatch(const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest received;
        if (RecordingServer::current != nullptr) received = parseHead(RecordingServer::current->received());
        received.body = request.body;
        // The handler is copied under the lock and called after it is released. It may then call
        // route(), requests() or holdUntilShutdown() without a deadlock.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(received);
            std::string method = request.method == "HEAD" ? "GET" : request.method;
            for (const Route& route : routes_) {
                // request.path carries no query, so the pattern "/a" also matches a request for
                // "/a?x=1".
                if (route.method == method && std::regex_match(request.path, route.pattern)) {
                    handler = route.handler;
                    break;
                }
            }
        }
        changed_.notify_all();
        if (handler)
            handler(request, response);
        else
            response.status = 404;
    }

    RecordingServer server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> listenReturned_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Route> routes_;
    std::vector<ReceivedRequest> received_;
    bool stopping_ = false;
};

// Polls `client` the way the frame loop does until `done()` holds; false when that takes longer than `limit`.
template <typename Client, typename Done>
bool pollUntil(Client& client, Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // done() is asked before the clock, so a condition that already holds returns true without
    // polling, and one met by the last poll counts even past the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.waitForActivity(20);
        client.poll();
    }
    return true;
}

} // namespace platform::test
