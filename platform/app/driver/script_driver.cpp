#include "platform/app/driver/script_driver.hpp"

#include <charconv>
#include <istream>
#include <ostream>

#include "platform/app/application.hpp"
#include "platform/core/log.hpp"

namespace platform {

DriverCall::DriverCall(Application& app, std::string_view line) : app_(app), line_(line) {
    std::size_t i = 0;
    while (i < line_.size()) {
        while (i < line_.size() && std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        if (i >= line_.size()) break;
        std::size_t start = i;
        while (i < line_.size() && !std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
        starts_.push_back(start);
        words_.push_back(line_.substr(start, i - start));
    }
}

const std::string& DriverCall::word(std::size_t index, std::string_view what) const {
    if (index >= words_.size()) throw DriverError("missing " + std::string(what));
    return words_[index];
}

std::string DriverCall::restFrom(std::size_t index, std::string_view what) const {
    if (index >= words_.size() || index == 0) throw DriverError("missing " + std::string(what));
    // One separator after the previous word; anything beyond it belongs to the value.
    std::size_t previousEnd = starts_[index - 1] + words_[index - 1].size();
    std::string rest = line_.substr(previousEnd + 1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    return rest;
}

int DriverCall::intWord(std::size_t index, std::string_view what) const {
    const std::string& w = word(index, what);
    int value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc() || end != w.data() + w.size()) throw DriverError(std::string(what) + " must be an integer");
    return value;
}

double DriverCall::numberWord(std::size_t index, std::string_view what) const {
    const std::string& w = word(index, what);
    try {
        std::size_t used = 0;
        double value = std::stod(w, &used);
        if (used == w.size() && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
    throw DriverError(std::string(what) + " must be a number");
}

ScriptDriver::ScriptDriver(Application& app) : app_(app) {}

void ScriptDriver::add(std::string name, DriverCommand command) {
    commands_[std::move(name)] = std::move(command);
}

nlohmann::json ScriptDriver::execute(std::string_view line) {
    DriverCall call(app_, line);
    if (call.wordCount() == 0 || call.word(0, "command").front() == '#') return nullptr;
    const std::string& name = call.word(0, "command");
    auto it = commands_.find(name);
    nlohmann::json answer;
    try {
        if (it == commands_.end()) throw DriverError("unknown command '" + name + "'");
        if (name == "quit") quit_ = true;
        answer = it->second(call);
        if (!answer.is_object()) answer = nlohmann::json::object();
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
        out << ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    }
    return failed_ ? 2 : 0;
}

} // namespace platform
