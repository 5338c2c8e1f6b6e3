/*
 * Serves HTTP requests on the loopback address with scripted or built-in answers. start() binds
 * the port on the caller's thread and then runs the accept loop on a thread of its own; stop()
 * ends that loop and joins the thread, and the destructor calls it. A request goes through
 * State::handle, which under one mutex journals it, takes the next answer from the table if its
 * path is listed there, and otherwise asks canned(). The checks in parseAnswers keep the rule that
 * handle relies on: a listed path has at least one answer.
 */
#include "tools/localservice/local_service.hpp"

#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

namespace localservice {

namespace {

constexpr int kAgreementPages = 3;
constexpr std::string_view kRegions =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only and does no check itself, so callers run allDigits over the text first. The
// longest piece passed in is a four-digit year, which is far from overflowing an int.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

bool realDate(int year, int month, int day) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index into kDays. The year matters only for
    // February: 2000 is a leap year because 400 divides it, while 1900 is not, so 29 February 1900
    // is refused.
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool regionKnown(std::string_view id) {
    const std::string_view region = id.substr(0, 2);
    // The table holds two-digit codes with a separator after each, so the step is 3 and only whole
    // codes are compared. The bound at + 2 lets the last code match although no separator follows
    // it.
    for (std::size_t at = 0; at + 2 <= kRegions.size(); at += 3)
        if (kRegions.substr(at, 2) == region) return true;
    return false;
}

// A grey page with a coloured band per page number, as a JPEG.
std::string agreementPage(int page) {
    constexpr int kWidth = 360, kHeight = 640;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth * kHeight * 3), 245);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3];
            // The band grows with the page number: 80 rows on page 1, 120 on page 3. Lines start
            // below row 120, the first at rows 128 to 133, so up to page 3 the band never covers
            // one.
            const bool band = y < 60 + 20 * page;
            const bool line = y > 120 && (y % 32) < 6 && x > 30 && x < kWidth - 30;
            if (band) {
                p[0] = static_cast<unsigned char>(40 * page);
                p[1] = 120;
                p[2] = 200;
            } else if (line) {
                p[0] = p[1] = p[2] = 170;
            }
        }
    }
    std::string jpeg;
    // The encoder hands over its output in pieces through the callback, so each call appends to
    // the string passed as context.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &jpeg, kWidth, kHeight, 3, pixels.data(), 85);
    return jpeg;
}

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127, hence the cast through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Answer json(const nlohmann::json& value, int status = 200) {
    return Answer{status, value.dump(), "application/json"};
}

} // namespace

std::optional<AnswerTable> parseAnswers(const std::string& text, std::string& error) {
    // With the last argument false a syntax error gives a discarded value instead of an exception,
    // so it can be reported through error like the other problems.
    nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!file.is_object()) {
        error = "not a JSON object of paths";
        return std::nullopt;
    }
    AnswerTable table;
    for (auto it = file.begin(); it != file.end(); ++it) {
        const std::string& path = it.key();
        // handle() looks answers up by the request's path without its query, so a key with a '?'
        // could never match.
        if (path.empty() || path.front() != '/' || path.find('?') != std::string::npos) {
            error = "'" + path + "' is not a path (it starts with / and has no query)";
            return std::nullopt;
        }
        // An empty list is refused because handle() indexes the list with size() - 1 as its upper
        // limit, which would wrap around for size 0. A table given straight to the constructor has
        // to keep the same rule.
        if (!it->is_array() || it->empty()) {
            error = "'" + path + "': not a list of answers";
            return std::nullopt;
        }
        std::vector<Answer> answers;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            const std::string where = "'" + path + "' answer " + std::to_string(i + 1);
            if (!entry.is_object() || !entry.contains("status") || !entry["status"].is_number_integer()) {
                error = where + ": needs an integer \"status\"";
                return std::nullopt;
            }
            // Read as long long so that the range check sees the full number. Cast to a 32-bit int
            // first, 4294967496 would turn into 200 and pass.
            const auto status = entry["status"].get<long long>();
            if (status < 100 || status > 599) {
                error = where + ": status " + std::to_string(status) + " is not an HTTP status";
                return std::nullopt;
            }
            const bool hasJson = entry.contains("json");
            const bool hasText = entry.contains("text");
            // Equal flags mean both members or neither, and both cases are errors. Only presence
            // counts for "json", so "json": null is accepted and answers with the body null.
            if (hasJson == hasText || (hasText && !entry["text"].is_string())) {
                error = where + ": needs either \"json\" or a \"text\" string";
                return std::nullopt;
            }
            // Refusing other members makes a misspelt or unsupported one show up when the file is
            // loaded, rather than being silently ignored while serving.
            for (auto member = entry.begin(); member != entry.end(); ++member) {
                if (member.key() != "status" && member.key() != "json" && member.key() != "text") {
                    error = where + ": unknown member '" + member.key() + "'";
                    return std::nullopt;
                }
            }
            answers.push_back(hasJson ? Answer{static_cast<int>(status), entry["json"].dump(), "application/json"}
                                      : Answer{static_cast<int>(status), entry["text"].get<std::string>(),
                                               "text/plain; charset=utf-8"});
        }
        table[path] = std::move(answers);
    }
    return table;
}

std::optional<AnswerTable> loadAnswers(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseAnswers(text, error);
}

// The checks run from cheap to detailed, and the digit test has to come first because number() and
// the weighted sum take each character as a digit.
bool identityNumberValid(const std::string& id) {
    if (id.size() == 18) {
        const std::string_view first17(id.data(), 17);
        if (!allDigits(first17) || id[0] == '0') return false;
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(id[17])));
        if (!(last == 'x' || (last >= '0' && last <= '9'))) return false;
        if (!regionKnown(id)) return false;
        if (!realDate(number(id.substr(6, 4)), number(id.substr(10, 2)), number(id.substr(12, 2)))) return false;
        static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
        static constexpr std::string_view kCheck = "10x98765432";
        int sum = 0;
        for (std::size_t i = 0; i < 17; ++i) sum += (id[i] - '0') * kWeights[i];
        // The sum modulo 11 picks the expected character out of kCheck. A sum of 167 leaves 2,
        // which selects 'x'; last was lowered above, so an id ending in 'X' matches as well.
        return kCheck[static_cast<std::size_t>(sum % 11)] == last;
    }
    if (id.size() == 15) {
        if (!allDigits(id) || id[0] == '0' || !regionKnown(id)) return false;
        // The short form has a two-digit year, always counted from 1900, and no check character:
        // 85 becomes 1985.
        return realDate(1900 + number(id.substr(6, 2)), number(id.substr(8, 2)), number(id.substr(10, 2)));
    }
    return false;
}

struct LocalService::State {
    AnswerTable answers;
    std::map<std::string, std::size_t> served;
    std::optional<std::filesystem::path> journalFile;
    std::vector<nlohmann::json> journal;
    std::set<std::string> verified;
    // Guards served, journal, verified and the writes to the journal file, because the server may
    // run handlers on several threads at once. The answer table needs no guard of its own after
    // construction, since handlers only read it.
    std::mutex mutex;
    httplib::Server server;
    std::thread thread;
    int port = -1;
    bool running = false;
    std::atomic<bool> listenReturned{false};

    void record(const httplib::Request& request) {
        const std::string& target = request.target;
        // Without a '?' this is npos, and substr(0, npos) then yields the whole target. The
        // journal keeps the target as it was sent, whereas answers are looked up by request.path.
        const std::size_t question = target.find('?');
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : request.headers) {
            // httplib adds these itself; they were not sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            // Assignment means that of several headers with the same lower-case name only the last
            // one visited is kept.
            headers[lower(name)] = value;
        }
        nlohmann::json line = {
            {"method", request.method},
            {"path", target.substr(0, question)},
            {"query", question == std::string::npos ? std::string() : target.substr(question + 1)},
            {"headers", std::move(headers)},
            {"body", request.body},
        };
        // The file is opened and closed for each request, so a line can be read as soon as the
        // request is answered. Line breaks in a body are escaped by dump, which keeps one request
        // to one line, and the replace handler substitutes invalid UTF-8 where dump would
        // otherwise throw. This has to precede the move into journal below.
        if (journalFile) {
            std::ofstream out(*journalFile, std::ios::app | std::ios::binary);
            out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        journal.push_back(std::move(line));
    }

    // Call it with the mutex held, since it reads and changes verified. The first matching rule
    // returns, and whatever matches none ends in the 404 at the bottom.
    Answer canned(const httplib::Request& request) {
        static const std::regex kDocument(R"(/comm/company/[^/]+/app/src/main/assets/(.*))");
        static const std::regex kAgreement(R"(agreement_([0-9]{1,3})\.jpg)");
        const std::string& path = request.path;
        // httplib passes HEAD requests to the Get handlers, so both methods are treated alike
        // here.
        const bool get = request.method == "GET" || request.method == "HEAD";
        const bool post = request.method == "POST";
        if (get && path == "/mini/login/login") return json(loginAnswer());
        if (post && (path == "/mini/events/levelRecord" || path == "/mini/events/customCheckpointRecord" ||
                     path == "/mini/events/adRecord"))
            return json({{"code", 200}});
        if (get && path == "/app/antiAddiction/authenticationQuery") {
            const std::string uuid = request.get_param_value("uuid");
            // A missing uuid reads as an empty string, which is never put into verified, so it
            // gets 3.
            const int status = verified.count(uuid) ? 0 : 3;
            return json({{"code", 200}, {"data", {{"authenticationStatus", status}}}});
        }
        if (post && path == "/app/antiAddiction/authenticationCheck") {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            // A body that is not JSON, is not an object, or holds a non-string under the name
            // gives an empty string, and the check below then fails in the ordinary way.
            auto text = [&](const char* name) {
                return body.is_object() && body.contains(name) && body[name].is_string() ? body[name].get<std::string>()
                                                                                         : std::string();
            };
            const std::string uuid = text("uuid");
            const bool passes = !uuid.empty() && !text("realName").empty() && identityNumberValid(text("idNum"));
            // Later queries for this uuid answer 0 for as long as the service object lives. A
            // failed check afterwards does not take the entry out again.
            if (passes) verified.insert(uuid);
            return json({{"code", 200}, {"data", {{"authenticationStatus", passes ? 0 : 2}}}});
        }
        std::smatch document;
        if (get && std::regex_match(path, document, kDocument)) {
            const std::string name = document[1];
            if (name == "privacypolicy.txt") return Answer{200, privacyText(), "text/plain; charset=utf-8"};
            std::smatch page;
            if (std::regex_match(name, page, kAgreement)) {
                // The pattern allows at most three digits, so stoi gets a number up to 999 and
                // cannot throw. Numbers outside 1 to kAgreementPages, such as agreement_0.jpg,
                // fall through to the 404.
                const int n = std::stoi(page[1]);
                if (n >= 1 && n <= kAgreementPages) return Answer{200, agreementPage(n), "image/jpeg"};
            }
        }
        return json({{"code", 404}, {"msg", "not found"}}, 404);
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::lock_guard lock(mutex);
            record(request);
            auto it = answers.find(request.path);
            if (it != answers.end()) {
                std::size_t& next = served[request.path];
                // With two answers listed, the first three requests get index 0, 1 and 1. The
                // counter belongs to the path, so GET and POST to the same path advance it
                // together. The answer is copied out, which lets the response be filled after the
                // lock is released.
                answer = it->second[std::min(next, it->second.size() - 1)];
                ++next;
            } else {
                answer = canned(request);
            }
        }
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    }
};

LocalService::LocalService(AnswerTable answers, std::optional<std::filesystem::path> journal)
    : state_(std::make_unique<State>()) {
    state_->answers = std::move(answers);
    state_->journalFile = std::move(journal);
    // The handlers hold a plain pointer to State. It stays valid because State lives on the heap
    // and itself owns the server that holds the handlers.
    auto handler = [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        state->handle(request, response);
    };
    state_->server.Get(".*", handler);
    state_->server.Post(".*", handler);
    state_->server.Put(".*", handler);
    state_->server.Delete(".*", handler);
}

LocalService::~LocalService() {
    stop();
}

int LocalService::start(int port) {
    // A second call while running ignores its argument and returns the port already in use.
    if (state_->running) return state_->port;
    if (port < 0 || port > 65535) return -1;
    httplib::Server& server = state_->server;
    const int bound =
        port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return -1;
    state_->port = bound;
    state_->running = true;
    state_->listenReturned = false;
    // Binding was done above on the caller's thread, so a port that is taken is reported as -1
    // before any thread exists. listenReturned releases the loop below if listening ends before
    // is_running() was seen to be true.
    state_->thread = std::thread([state = state_.get()] {
        state->server.listen_after_bind();
        state->listenReturned = true;
    });
    // stop() only takes effect once the accept loop runs; connections made before then wait in the backlog.
    while (!server.is_running() && !state_->listenReturned) std::this_thread::yield();
    return bound;
}

void LocalService::wait() {
    if (state_->thread.joinable()) state_->thread.join();
}

void LocalService::stop() {
    // Makes a repeated call harmless, which matters because the destructor calls stop() again
    // after an explicit one.
    if (!state_->running) return;
    state_->server.stop();
    // The join comes after server.stop(), which makes listen_after_bind() return; the other way
    // round it would wait forever. It also has to finish before State is destroyed, as the thread
    // uses State.
    if (state_->thread.joinable()) state_->thread.join();
    state_->running = false;
}

int LocalService::port() const {
    return state_->port;
}

std::string LocalService::baseUrl() const {
    // Useful only after start() has succeeded, because the port is -1 until then.
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

std::vector<nlohmann::json> LocalService::journal() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are journalled.
    return state_->journal;
}

void LocalService::clearJournal() {
    std::lock_guard lock(state_->mutex);
    // Empties only the list in memory. The journal file, the position in each answer list and the
    // verified uuids stay as they are.
    state_->journal.clear();
}

nlohmann::json LocalService::loginAnswer() {
    nlohmann::json config;
    config["serverVersoin"] = 1;
    config["isOpenVideo"] = "1";
    config["trackNum"] = "100";
    config["isbn"] = "本地服务测试版号\n出版单位：本地测试\n审批文号：本地测试";
    config["ad_track_log"] = true;
    // Each inner brace list is a pair starting with a string, which nlohmann::json turns into an
    // object rather than an array.
    return {{"code", 200}, {"msg", "ok"}, {"data", {{"AgeAppropriate", 2}, {"gameConfig", config}}}};
}

std::string LocalService::privacyText() {
    return "隐私政策（本地测试）\n\n"
           "本文是本地服务的隐私政策示例文本。游戏只在本机保存进度与设置，不收集个人信息。\n\n"
           "Privacy policy (local test)\n\nThis is the local stand-in's sample text. The game keeps its progress and "
           "settings on this device only.\n";
}

} // namespace localservice
