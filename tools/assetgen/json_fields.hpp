// Typed, range-checked reads of one JSON object's fields that gather the first error with its location.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform::assetgen {

class JsonFields {
public:
    // `where` names the object in messages, e.g. "clip 3 (\"shoot\")".
    JsonFields(const nlohmann::json& object, std::string where);

    bool has(std::string_view key) const;
    double number(std::string_view key, double fallback, double min, double max);
    double requiredNumber(std::string_view key, double min, double max);
    int integer(std::string_view key, int fallback, int min, int max);
    int requiredInteger(std::string_view key, int min, int max);
    bool boolean(std::string_view key, bool fallback);
    std::string string(std::string_view key, std::string fallback);
    std::string requiredString(std::string_view key);
    // The field as it is, or nullptr when absent.
    const nlohmann::json* raw(std::string_view key) const;

    // Records a failure about `key` unless one is already recorded.
    void fail(std::string_view key, std::string_view message);
    bool ok() const { return !error_.has_value(); }
    const std::string& error() const { return *error_; }
    const std::string& where() const { return where_; }

private:
    std::optional<double> readNumber(std::string_view key, double min, double max, bool integral);

    const nlohmann::json& object_;
    std::string where_;
    std::optional<std::string> error_;
};

// Parses `text` as JSON; std::nullopt with `error` set when it is malformed.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view name, std::string& error);

} // namespace platform::assetgen
