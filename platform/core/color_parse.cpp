/*
 * Turns hexadecimal colour text into a Color32 by trimming whitespace, collecting digit values
 * while skipping markers, and then pairing the digits into bytes.
 */
#include "platform/core/color_parse.hpp"

#include <array>
#include <cstdint>

namespace platform {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Color32> parseHexColor(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);

    std::array<int, 8> digits{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') continue;
        // Checked before the digit test, since the '0' of a marker would otherwise count as a
        // digit.
        if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            ++i;
            continue;
        }
        const int digit = hexDigit(c);
        // The count test refuses a ninth digit before it could be written past the array.
        if (digit < 0 || count == digits.size()) return std::nullopt;
        digits[count++] = digit;
    }
    if (count != 6 && count != 8) return std::nullopt;
    // Alpha starts at 255 and is overwritten only by a fourth pair. "FF8800" gives 15 * 16 + 15 =
    // 255, 8 * 16 + 8 = 136 and 0, with alpha 255.
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    for (std::size_t b = 0; b < count / 2; ++b) {
        bytes[b] = static_cast<std::uint8_t>(digits[2 * b] * 16 + digits[2 * b + 1]);
    }
    return Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
}

} // namespace platform
