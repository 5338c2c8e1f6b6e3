/*
 * Reads typed values out of one JSON object and remembers the first thing found wrong with it. A
 * getter that meets a bad field records an error and still returns a usable value, so reading can
 * go on to the next field. Numbers share one reader that checks type, range and wholeness, and a
 * single lookup decides whether a key is present. Turning text into JSON is a separate step that
 * comes before.
 */
#include "tools/assetgen/json_fields.hpp"

#include <spdlog/fmt/fmt.h>

#include <cmath>

namespace platform::assetgen {

JsonFields::JsonFields(const nlohmann::json& object, std::string where) : object_(object), where_(std::move(where)) {
    // For a non-object, raw finds nothing, so later getters fall back and this error stays.
    if (!object_.is_object()) error_ = fmt::format("{}: expected an object", where_);
}

bool JsonFields::has(std::string_view key) const {
    return raw(key) != nullptr;
}

const nlohmann::json* JsonFields::raw(std::string_view key) const {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    // An explicit null counts as absent, so optional fields take their fallback and required ones
    // are reported missing.
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

void JsonFields::fail(std::string_view key, std::string_view message) {
    // The first error wins; the required getters rely on this when a later check fails on the same
    // key.
    if (error_) return;
    error_ = key.empty() ? fmt::format("{}: {}", where_, message) : fmt::format("{}: '{}' {}", where_, key, message);
}

std::optional<double> JsonFields::readNumber(std::string_view key, double min, double max, bool integral) {
    const auto* field = raw(key);
    if (!field) return std::nullopt;
    if (!field->is_number()) {
        fail(key, "must be a number");
        return std::nullopt;
    }
    double value = field->get<double>();
    if (!std::isfinite(value) || value < min || value > max) {
        fail(key, fmt::format("must be within [{}, {}], got {}", min, max, value));
        return std::nullopt;
    }
    // Judged by value, not by how it is written: 3.0 passes as an integer, 2.5 does not.
    if (integral && value != std::floor(value)) {
        fail(key, fmt::format("must be a whole number, got {}", value));
        return std::nullopt;
    }
    return value;
}

double JsonFields::number(std::string_view key, double fallback, double min, double max) {
    return readNumber(key, min, max, false).value_or(fallback);
}

double JsonFields::requiredNumber(std::string_view key, double min, double max) {
    if (!has(key)) fail(key, "is missing");
    // A missing or bad value yields min, which is only a filler; the recorded error is what tells
    // the two apart.
    return readNumber(key, min, max, false).value_or(min);
}

int JsonFields::integer(std::string_view key, int fallback, int min, int max) {
    auto value = readNumber(key, min, max, true);
    // The bounds are ints and were checked on the double, so the cast cannot overflow.
    return value ? static_cast<int>(*value) : fallback;
}

int JsonFields::requiredInteger(std::string_view key, int min, int max) {
    if (!has(key)) fail(key, "is missing");
    return integer(key, min, min, max);
}

bool JsonFields::boolean(std::string_view key, bool fallback) {
    const auto* field = raw(key);
    if (!field) return fallback;
    if (!field->is_boolean()) {
        fail(key, "must be true or false");
        return fallback;
    }
    return field->get<bool>();
}

std::string JsonFields::string(std::string_view key, std::string fallback) {
    const auto* field = raw(key);
    if (!field) return fallback;
    if (!field->is_string()) {
        fail(key, "must be a string");
        return fallback;
    }
    return field->get<std::string>();
}

std::string JsonFields::requiredString(std::string_view key) {
    if (!has(key)) fail(key, "is missing");
    auto value = string(key, "");
    // A value of the wrong type also arrives here empty, but its earlier error is the one kept.
    if (has(key) && value.empty()) fail(key, "must not be empty");
    return value;
}

// Writes to error only on failure, with name in front to say which input was malformed.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view name, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("{}: malformed JSON: {}", name, e.what());
        return std::nullopt;
    }
}

} // namespace platform::assetgen
