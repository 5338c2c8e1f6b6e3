// JSON from outside the program: parsed within depth and size limits, read into numbers that fit, described briefly.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How much a text may hold before it is refused. Deeper nesting than any real file has would only serve to
// exhaust the stack of code that walks the value recursively (copies, comparisons, dumps).
struct JsonLimits {
    std::size_t maxDepth = 64;
    std::size_t maxBytes = std::size_t{16} * 1024 * 1024;
    // "//" and "/* */" comments, which asset files may carry.
    bool allowComments = false;
};

// Asset files (scenes, templates, clips, settings, the game's configuration).
inline constexpr JsonLimits kFileJsonLimits{
    .maxDepth = 64, .maxBytes = std::size_t{16} * 1024 * 1024, .allowComments = true};
// Short texts: a host's messages, a saved record in the store.
inline constexpr JsonLimits kMessageJsonLimits{
    .maxDepth = 32, .maxBytes = std::size_t{1} * 1024 * 1024, .allowComments = false};

template <typename Json> struct BasicJsonParse {
    // Discarded (is_discarded()) when parsing failed.
    Json value;
    // Why it failed, naming the line and column where that is known ("line 3, column 7: ..."); empty when parsed.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};
using JsonParse = BasicJsonParse<nlohmann::json>;
using OrderedJsonParse = BasicJsonParse<nlohmann::ordered_json>;

// Parses `text` whole. The error never repeats more than a few dozen characters of the text.
JsonParse parseJson(std::string_view text, const JsonLimits& limits = {});
// The same, keeping an object's keys in the order the text has them.
OrderedJsonParse parseOrderedJson(std::string_view text, const JsonLimits& limits = {});
// The same, with an error line "<what> '<source>' is not usable JSON: <why>" when it fails.
std::optional<nlohmann::json> parseJsonOrLog(std::string_view text, std::string_view what, std::string_view source,
                                             const JsonLimits& limits = {});

// The value as an int when it is an integer within int's range.
std::optional<int> jsonToInt(const nlohmann::json& value);
// The value as a float when it is a number (integer or not) within float's finite range.
std::optional<float> jsonToFloat(const nlohmann::json& value);
// The value as a double when it is a finite number.
std::optional<double> jsonToDouble(const nlohmann::json& value);

// For messages: the value's kind and, for a scalar, the value itself cut to a few dozen characters
// ("the number 1e+39", "the text \"abc\"", "a list of 3", "an object of 2 keys").
std::string describeJson(const nlohmann::json& value);
// `text` cut to `maxChars` bytes (not splitting a UTF-8 sequence) with "…" and the full length when cut.
std::string clipText(std::string_view text, std::size_t maxChars = 48);

} // namespace platform
