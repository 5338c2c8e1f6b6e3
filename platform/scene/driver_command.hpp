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

// One command line split into words, with the original text kept for commands that take "the rest of the line".
class DriverCall {
public:
    DriverCall(DriverContext& context, std::string_view line);

    DriverContext& context() const { return context_; }
    World& world() const { return context_.world(); }
    void runFrame() const { context_.runFrame(); }

    std::size_t wordCount() const { return words_.size(); }
    // Word `index` (0 is the command name); DriverError when missing.
    const std::string& word(std::size_t index, std::string_view what) const;
    bool has(std::size_t index) const { return index < words_.size(); }
    // Everything from word `index` to the end of the line, spaces and quotes as written.
    std::string restFrom(std::size_t index, std::string_view what) const;
    // Words `first` up to (not including) `end`, with the spaces between them as written.
    std::string wordsBetween(std::size_t first, std::size_t end, std::string_view what) const;
    int intWord(std::size_t index, std::string_view what) const;
    double numberWord(std::size_t index, std::string_view what) const;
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
    // Adds (or replaces) a command; its answer gets "ok": true unless it sets "ok" itself.
    virtual void add(std::string name, DriverCommand command) = 0;
};

} // namespace platform
