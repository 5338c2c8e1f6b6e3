/*
 * Parses short setting texts without throwing: both readers trim spaces and tabs and report bad
 * input as an empty optional.
 */
#include "platform/anim/anim_text.hpp"

#include <charconv>
#include <cmath>

namespace platform::anim_text {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<std::pair<std::string, std::string>> splitNameValue(std::string_view text) {
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = trim(text.substr(0, eq));
    if (name.empty()) return std::nullopt;
    // The value may be empty or hold further '=' signs: "a = b=c" gives {"a", "b=c"}.
    return std::pair{std::string(name), std::string(trim(text.substr(eq + 1)))};
}

std::optional<float> parseNumber(std::string_view text) {
    text = trim(text);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the end rejects "0.5s"; the finite check is needed because from_chars also
    // accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace platform::anim_text
