#include "platform/scene/driver_command.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/scene/world.hpp"

namespace platform {

DriverCall::DriverCall(DriverContext& context, std::string_view line) : context_(context), line_(line) {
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

std::string DriverCall::wordsBetween(std::size_t first, std::size_t end, std::string_view what) const {
    if (first == 0 || first >= end || end > words_.size()) throw DriverError("missing " + std::string(what));
    const std::size_t last = end - 1;
    return line_.substr(starts_[first], starts_[last] + words_[last].size() - starts_[first]);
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

nlohmann::json DriverCall::frameAnswer() const {
    const GameClock& clock = world().clock();
    return {{"frame", clock.frameCount()}, {"time", clock.time()}};
}

} // namespace platform
