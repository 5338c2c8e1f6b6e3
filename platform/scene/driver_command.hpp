// Commands of the scripted driver: how a facility adds them and what a command sees of its call.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

// Thrown by a command to answer {"ok":false,"error":...}.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the driver runs commands against: the world and its frame loop.
class DriverContext {
public:
    virtual ~DriverContext() = default;
    virtual World& world() = 0;
    // One frame of the fixed frame time.
    virtual void runFrame() = 0;
    virtual float frameTime() const = 0;
    virtual bool quitRequested() const = 0;
};

// The words a command takes, written as its usage: "store set KEY string VALUE...". A word starting with a capital
// letter stands for one word of the line; the others are literal, with alternatives split by '|' ("int|float");
// "[N]" may be left out (trailing only); and one placeholder ending in "..." takes every word it can: the rest of
// the line when it comes last (a path or a text, spaces and all), else all but the words after it
// ("drag PATH... DX DY"). Literal words come before it.
class DriverSyntax {
public:
    DriverSyntax() = default;
    // Throws std::invalid_argument for a usage that breaks the rules above.
    explicit DriverSyntax(const std::vector<std::string>& forms);

    bool empty() const { return forms_.empty(); }

private:
    friend class DriverCall;
    struct Token {
        std::vector<std::string> literals; // empty for a placeholder
        bool optional = false;
        bool greedy = false;
    };
    struct Form {
        std::string usage;
        std::vector<Token> tokens;
        std::size_t greedy = 0; // index of the greedy token, or tokens.size()
    };
    std::vector<Form> forms_;
};

// One command line split into words, with the original text kept for commands that take "the rest of the line".
class DriverCall {
public:
    DriverCall(DriverContext& context, std::string_view line);

    DriverContext& context() const { return context_; }
    World& world() const { return context_.world(); }
    void runFrame() const { context_.runFrame(); }

    // Checks the words against the command's usage (the first form whose literal words match): extra words throw
    // DriverError; a greedy placeholder's words become that one word, as written. Too few words, or a line that
    // matches no form, are left for the command to report in its own words.
    void applySyntax(const DriverSyntax& syntax);

    std::size_t wordCount() const { return words_.size(); }
    // Word `index` (0 is the command name); DriverError when missing.
    const std::string& word(std::size_t index, std::string_view what) const;
    bool has(std::size_t index) const { return index < words_.size(); }
    // Everything from word `index` to the end of the line, spaces and quotes as written.
    std::string restFrom(std::size_t index, std::string_view what) const;
    // Words `first` up to (not including) `end`, with the spaces between them as written.
    std::string wordsBetween(std::size_t first, std::size_t end, std::string_view what) const;
    int intWord(std::size_t index, std::string_view what) const;
    // A finite number; with bounds, DriverError names them when it lies outside.
    double numberWord(std::size_t index, std::string_view what) const;
    double numberWord(std::size_t index, std::string_view what, double min, double max) const;
    // The frame count and game time, which most answers carry.
    nlohmann::json frameAnswer() const;

private:
    DriverContext& context_;
    std::string line_;
    std::vector<std::string> words_;
    std::vector<std::size_t> starts_;
};

using DriverCommand = std::function<nlohmann::json(DriverCall&)>;

// Where facilities add their commands.
class DriverCommands {
public:
    virtual ~DriverCommands() = default;
    // Adds (or replaces) a command; its answer gets "ok": true unless it sets "ok" itself. `usage` lists the forms
    // the command takes (see DriverSyntax), checked before it runs.
    virtual void add(std::string name, DriverCommand command, std::vector<std::string> usage) = 0;
    // A command that reads its words itself: extra words are not checked.
    void add(std::string name, DriverCommand command) { add(std::move(name), std::move(command), {}); }
};

} // namespace platform
