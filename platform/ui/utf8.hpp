// UTF-8 decoding and encoding for typed text, character limits and text measurement.
#pragma once

#include <string>
#include <string_view>

namespace platform::utf8 {

// Code points of `text`; a malformed byte becomes U+FFFD.
std::u32string decode(std::string_view text);
void append(std::string& out, char32_t codePoint);
std::string encode(std::u32string_view codePoints);
std::size_t length(std::string_view text);

} // namespace platform::utf8
