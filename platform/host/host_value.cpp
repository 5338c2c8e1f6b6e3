/*
 * Converts host values between kinds and writes them out for logs and JSON. The as... functions
 * convert loosely and return an empty optional for what has no sensible reading, while toJson
 * keeps a value's own kind.
 */
#include "platform/host/host_value.hpp"

#include <nlohmann/json.hpp>

#include <spdlog/fmt/fmt.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

// The numbers are positions in the HostValue variant, so they must change along with the order of
// its alternatives.
HostKind kindOf(const HostValue& value) {
    switch (value.index()) {
    case 0: return HostKind::String;
    case 1: return HostKind::Int;
    case 2: return HostKind::Bool;
    default: return HostKind::Float;
    }
}

std::string_view kindName(HostKind kind) {
    switch (kind) {
    case HostKind::String: return "string";
    case HostKind::Int: return "int";
    case HostKind::Bool: return "bool";
    case HostKind::Float: return "float";
    case HostKind::Void: return "void";
    }
    return "?";
}

std::string describeValue(const HostValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return nlohmann::json(v).dump();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else {
                return fmt::format("{}", v);
            }
        },
        value);
}

nlohmann::json toJson(const HostValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// Bool and string are taken first because describeValue would give "true" for 1 and put quotes
// around text.
std::optional<std::string> asText(const HostValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return std::string(*b ? "1" : "0");
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return describeValue(value);
}

// Text must be a whole number from end to end: "12" gives 12, but "12x", " 12" and "+12" give
// nothing. Floats round half away from zero, so 2.5 gives 3.
std::optional<int> asInt(const HostValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<int> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (v == "true") return 1;
                if (v == "false") return 0;
                int n = 0;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
                return n;
            } else if constexpr (std::is_same_v<T, float>) {
                // The limits are doubles because float cannot hold 2147483647 and would round it
                // up to 2147483648, letting that value through to overflow.
                constexpr double kMax = std::numeric_limits<int>::max();
                constexpr double kMin = std::numeric_limits<int>::min();
                if (!std::isfinite(v) || std::round(v) > kMax || std::round(v) < kMin) return std::nullopt;
                return static_cast<int>(std::lround(v));
            } else {
                return static_cast<int>(v);
            }
        },
        value);
}

// Floats are tested directly, since asInt would round 0.4 to 0 and make it false. Empty text is
// false, "2" is true and "abc" gives nothing.
std::optional<bool> asBool(const HostValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    if (const auto* f = std::get_if<float>(&value)) return *f != 0.0f;
    if (const auto* s = std::get_if<std::string>(&value)) {
        if (s->empty()) return false;
    }
    std::optional<int> n = asInt(value);
    if (!n) return std::nullopt;
    return *n != 0;
}

nlohmann::json toJson(const HostCallRecord& record) {
    nlohmann::json args = nlohmann::json::array();
    for (const auto& a : record.args) args.push_back(toJson(a));
    return {{"method", record.method}, {"args", args}, {"frame", record.frame}};
}

} // namespace platform
