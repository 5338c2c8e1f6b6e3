// The scripted driver: one command per line, one JSON answer per command on one line.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Application;

// Thrown by a command to answer {"ok":false,"error":...}.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One command line split into words, with the original text kept for commands that take "the rest of the line".
class DriverCall {
public:
    DriverCall(Application& app, std::string_view line);

    Application& app() const { return app_; }
    std::size_t wordCount() const { return words_.size(); }
    // Word `index` (0 is the command name); DriverError when missing.
    const std::string& word(std::size_t index, std::string_view what) const;
    bool has(std::size_t index) const { return index < words_.size(); }
    // Everything from word `index` to the end of the line, spaces and quotes as written.
    std::string restFrom(std::size_t index, std::string_view what) const;
    int intWord(std::size_t index, std::string_view what) const;
    double numberWord(std::size_t index, std::string_view what) const;

private:
    Application& app_;
    std::string line_;
    std::vector<std::string> words_;
    std::vector<std::size_t> starts_;
};

using DriverCommand = std::function<nlohmann::json(DriverCall&)>;

class ScriptDriver {
public:
    explicit ScriptDriver(Application& app);

    // Adds (or replaces) a command; its answer gets "ok": true unless it sets "ok" itself.
    void add(std::string name, DriverCommand command);
    bool has(std::string_view name) const { return commands_.find(name) != commands_.end(); }
    // Runs one line; blank and comment lines give a null answer.
    nlohmann::json execute(std::string_view line);
    // Runs every line, writes one answer line each; 0, or 2 when any command failed.
    int run(std::istream& in, std::ostream& out);
    bool quit() const { return quit_; }

private:
    Application& app_;
    std::map<std::string, DriverCommand, std::less<>> commands_;
    bool quit_ = false;
    bool failed_ = false;
};

// frames, wait, tree, store, log, quit.
void addBuiltinCommands(ScriptDriver& driver);

} // namespace platform
