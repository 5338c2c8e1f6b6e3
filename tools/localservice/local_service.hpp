// A stand-in for the maker's service on this machine: every endpoint the SDK uses, with canned answers, answers
// from a file served in turn, and a journal of what was asked. Listens on 127.0.0.1 only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace localservice {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// Per path (query excluded): the answers served one after another, the last repeating.
using AnswerTable = std::map<std::string, std::vector<Answer>>;

// Reads an answers file: {"/mini/login/login": [{"status": 200, "json": {...}}, {"status": 500, "text": "..."}]}.
// std::nullopt with `error` saying what is wrong.
std::optional<AnswerTable> parseAnswers(const std::string& text, std::string& error);
std::optional<AnswerTable> loadAnswers(const std::filesystem::path& file, std::string& error);

// The service's rules for a resident identity number: 18 characters with the check character, or 15 digits; a known
// region and a real birth date.
bool identityNumberValid(const std::string& id);

class LocalService {
public:
    // `journal`: a file that gets one JSON line per request (appended), as well as the journal in memory.
    explicit LocalService(AnswerTable answers = {}, std::optional<std::filesystem::path> journal = std::nullopt);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Binds 127.0.0.1:`port` (0: any free port) and serves on a thread of its own. The port, or -1 when it cannot.
    int start(int port);
    // Waits until stop() (the program's main thread).
    void wait();
    void stop();

    int port() const;
    // "http://127.0.0.1:PORT".
    std::string baseUrl() const;

    // Each request: method, path, query (as sent), headers by lower-case name, body.
    std::vector<nlohmann::json> journal() const;
    void clearJournal();

    // The canned answer bodies (tests compare against them).
    static nlohmann::json loginAnswer();
    static std::string privacyText();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace localservice
