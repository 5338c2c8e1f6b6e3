// The scripted driver: one command per line, one JSON answer per command on one line.
#pragma once

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/driver_command.hpp"

namespace platform {

class Application;

class ScriptDriver final : public DriverCommands {
public:
    // Knows the built-in commands and those of every system of the application.
    explicit ScriptDriver(Application& app);

    using DriverCommands::add;
    void add(std::string name, DriverCommand command, std::vector<std::string> usage) override;
    bool has(std::string_view name) const { return commands_.find(name) != commands_.end(); }
    // Runs one line; blank and comment lines give a null answer.
    nlohmann::json execute(std::string_view line);
    // Runs every line, writes one answer line each; 0, or 2 when any command failed.
    int run(std::istream& in, std::ostream& out);
    bool quit() const { return quit_; }

private:
    Application& app_;
    struct Entry {
        DriverCommand run;
        DriverSyntax syntax;
    };
    std::map<std::string, Entry, std::less<>> commands_;
    bool quit_ = false;
    bool failed_ = false;
};

// frames, wait, tree, store, log, show, hide, destroy, clock, quit.
void addBuiltinCommands(DriverCommands& driver);

} // namespace platform
