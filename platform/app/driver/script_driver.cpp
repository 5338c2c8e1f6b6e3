/*
 * Looks up each script line's command by its first word, applies the command's syntax, runs it and
 * turns the result or exception into a JSON answer. run() feeds lines to execute() until input
 * ends or a quit command is accepted. A failed command does not stop the script, but it is
 * remembered for the exit code.
 */
#include "platform/app/driver/script_driver.hpp"

#include <charconv>
#include <istream>
#include <ostream>

#include "platform/app/application.hpp"
#include "platform/core/log.hpp"

namespace platform {

ScriptDriver::ScriptDriver(Application& app) : app_(app) {
    addBuiltinCommands(*this);
    app.addDriverCommands(*this);
}

// A later command replaces an earlier one of the same name, so a system can override a built-in.
void ScriptDriver::add(std::string name, DriverCommand command, std::vector<std::string> usage) {
    commands_[std::move(name)] = {std::move(command), DriverSyntax(usage)};
}

nlohmann::json ScriptDriver::execute(std::string_view line) {
    DriverCall call(app_, line);
    if (call.wordCount() == 0 || call.word(0, "command").front() == '#') return nullptr;
    const std::string& name = call.word(0, "command");
    auto it = commands_.find(name);
    nlohmann::json answer;
    try {
        if (it == commands_.end()) throw DriverError("unknown command '" + name + "'");
        call.applySyntax(it->second.syntax);
        // Set only after the syntax was applied, so a malformed quit does not end the script.
        if (name == "quit") quit_ = true;
        answer = it->second.run(call);
        if (!answer.is_object()) answer = nlohmann::json::object();
        // A command may set "ok" itself; false then counts as a failure, as an exception does.
        if (!answer.contains("ok")) answer["ok"] = true;
    } catch (const DriverError& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", std::string("command failed: ") + e.what()}};
    }
    // Keep "ok" first for people reading the output.
    if (answer.value("ok", false) == false) failed_ = true;
    return answer;
}

int ScriptDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        nlohmann::json answer = execute(line);
        if (answer.is_null()) continue;
        nlohmann::ordered_json ordered;
        ordered["ok"] = answer["ok"];
        for (auto it = answer.begin(); it != answer.end(); ++it) {
            if (it.key() != "ok") ordered[it.key()] = *it;
        }
        // Invalid UTF-8 is replaced because dump would otherwise throw. The flush lets a program
        // reading through a pipe get each answer at once.
        out << ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    }
    return failed_ ? 2 : 0;
}

} // namespace platform
