/*
 * Parses JSON within limits on size and nesting, and reports failures as short messages with a
 * line and column instead of exceptions. parseAs does the work for both plain and ordered values:
 * it checks the size, then runs nlohmann's SAX parser into a handler that counts depth and passes
 * events on to the library's own builder. When nesting is refused, the text is scanned a second
 * time to find where. The remaining functions convert numbers with range checks and word values
 * for messages.
 */
#include "platform/core/json_input.hpp"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <limits>

#include "platform/core/log.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Where a byte offset lies, as people count: lines and columns from 1.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return fmt::format("line {}, column {}", line, offset - lineStart + 1);
}

// The offset of the first bracket that opens one level more than `maxDepth`, skipping strings and comments.
std::size_t tooDeepAt(std::string_view text, std::size_t maxDepth, bool comments) {
    // This second scan is needed because the SAX events for opening brackets carry no position. It
    // has to skip what the parser skips, or a bracket inside a string would shift the reported
    // place.
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Steps over the escaped character, so that \" does not end the string.
                if (text[i] == '\\') ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            auto end = text.find("*/", i + 2);
            // Leaves `i` on the closing '/', which the loop's increment then passes. An unclosed
            // comment runs to the end of the text.
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[[" returns offset 2, the third bracket.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

// nlohmann's message without its code and its own position, and with the text it quotes cut short.
std::string describeParseError(const std::string& what) {
    std::string_view message = what;
    if (auto code = message.find("] "); message.starts_with("[json.exception.") && code != std::string_view::npos)
        message.remove_prefix(code + 2);
    if (message.starts_with("parse error")) {
        if (auto colon = message.find(": "); colon != std::string_view::npos) message.remove_prefix(colon + 2);
    }
    std::string result;
    constexpr std::string_view kLastRead = "; last read: '";
    if (auto quote = message.find(kLastRead); quote != std::string_view::npos) {
        std::string_view token = message.substr(quote + kLastRead.size());
        // The closing quote is taken off before clipping and put back by the format, so a
        // shortened token is still quoted on both sides.
        if (token.ends_with('\'')) token.remove_suffix(1);
        result = fmt::format("{}; last read: '{}'", message.substr(0, quote), clipText(token, 32));
    } else {
        result = std::string(message);
    }
    return clipText(result, 240);
}

// Builds the value as nlohmann's own parser does, refusing nesting beyond the limit before it is built.
template <typename Json> class BoundedSax {
public:
    // With exceptions off, the builder reports failure by returning false, which ends the parse
    // like a refusal from enter().
    BoundedSax(Json& result, std::size_t maxDepth) : dom_(result, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(typename Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(typename Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(typename Json::string_t& value) { return dom_.string(value); }
    bool binary(typename Json::binary_t& value) { return dom_.binary(value); }
    // enter() runs first, and the && keeps a refused container from reaching the builder.
    bool start_object(std::size_t elements) { return enter() && dom_.start_object(elements); }
    bool key(typename Json::string_t& value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) { return enter() && dom_.start_array(elements); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    // Called by the parser on a syntax error. It keeps the details for parseAs, and returning
    // false ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        errorAt_ = position;
        error_ = describeParseError(error.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    std::size_t errorAt() const { return errorAt_; }
    const std::string& error() const { return error_; }

private:
    bool enter() {
        // With a limit of 2, the third open container is refused. The depth is not put back, which
        // does not matter because the parse stops there.
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::size_t errorAt_ = 0;
    std::string error_;
};

template <typename Json> BasicJsonParse<Json> parseAs(std::string_view text, const JsonLimits& limits) {
    BasicJsonParse<Json> result;
    // Checked before any parsing, so oversized text costs no more than this comparison.
    if (text.size() > limits.maxBytes) {
        // Marked as discarded and not left null, because `null` is itself valid JSON.
        result.value = Json(Json::value_t::discarded);
        result.error = fmt::format("{} bytes, more than the {} allowed", text.size(), limits.maxBytes);
        return result;
    }
    // Built apart from the result and moved over only on success, so a half-built value does not
    // reach the caller.
    Json value;
    BoundedSax<Json> sax(value, limits.maxDepth);
    bool parsed = false;
    try {
        // Strict mode also refuses anything but whitespace (and comments, if allowed) after the
        // value.
        parsed = Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json, /*strict=*/true,
                                 limits.allowComments);
    } catch (const std::exception& e) {
        // The parser reports through the handler; this is only for what it might throw besides (allocation).
        result.error = clipText(e.what(), 240);
    }
    if (parsed && result.error.empty()) {
        result.value = std::move(value);
        return result;
    }
    result.value = Json(Json::value_t::discarded);
    // Asked first, because a nesting refusal leaves no parser message behind.
    if (sax.tooDeep()) {
        result.error =
            fmt::format("{}: nested deeper than {} levels",
                        lineAndColumn(text, tooDeepAt(text, limits.maxDepth, limits.allowComments)), limits.maxDepth);
    } else if (!sax.error().empty()) {
        // The parser counts the bytes it has read, so the offending one is a step back: position 5
        // is offset 4, which on the first line is column 5.
        const std::size_t at = sax.errorAt() > 0 ? sax.errorAt() - 1 : 0;
        result.error = fmt::format("{}: {}", lineAndColumn(text, at), sax.error());
    } else if (result.error.empty()) {
        result.error = "not JSON";
    }
    return result;
}

} // namespace

JsonParse parseJson(std::string_view text, const JsonLimits& limits) {
    return parseAs<json>(text, limits);
}

OrderedJsonParse parseOrderedJson(std::string_view text, const JsonLimits& limits) {
    return parseAs<nlohmann::ordered_json>(text, limits);
}

std::optional<json> parseJsonOrLog(std::string_view text, std::string_view what, std::string_view source,
                                   const JsonLimits& limits) {
    JsonParse parse = parseJson(text, limits);
    if (parse) return std::move(parse.value);
    log::error("{} '{}' is not usable JSON: {}", what, source, parse.error);
    return std::nullopt;
}

std::optional<int> jsonToInt(const json& value) {
    // Unsigned values are tested first because is_number_integer is true for them as well, and a
    // very large one read as signed would turn negative. 2147483648 is refused here; a float such
    // as 3.0 fails both tests and gives nullopt.
    if (value.is_number_unsigned()) {
        const auto n = value.get<json::number_unsigned_t>();
        if (n > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<json::number_integer_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

std::optional<double> jsonToDouble(const json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // Accepts integers and floats alike, but not NaN or infinity.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<float> jsonToFloat(const json& value) {
    auto d = jsonToDouble(value);
    // The range is checked before the cast, as converting a double such as 1e39 to float is
    // undefined when it does not fit.
    if (!d || std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

std::string clipText(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    // The limit is in bytes and does not include the added suffix. Cutting "aé" (3 bytes) at 2
    // would split the last letter, so the cut moves back to 1 and gives "a… (3 bytes)".
    std::size_t cut = maxChars;
    // Back up to the start of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return fmt::format("{}… ({} bytes)", text.substr(0, cut), text.size());
}

// Words a value for use inside a message. Lists and objects give only their size and texts are
// clipped, so the result stays short for large input.
std::string describeJson(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return fmt::format("the number {}", clipText(value.dump(), 32));
    case json::value_t::string: return fmt::format("the text \"{}\"", clipText(value.get_ref<const std::string&>()));
    case json::value_t::array: return fmt::format("a list of {}", value.size());
    case json::value_t::object: return fmt::format("an object of {} keys", value.size());
    case json::value_t::binary: return "binary data";
    case json::value_t::discarded: return "nothing";
    }
    return "a value";
}

} // namespace platform
