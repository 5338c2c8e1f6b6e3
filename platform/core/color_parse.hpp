// Reads colours written as hexadecimal text ("#RRGGBB", "#RRGGBBAA") in scene files, clips and data files.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/math.hpp"

namespace platform {

// Six or eight hex digits, red, green, blue and an optional alpha (opaque when left out), in either case.
// Whitespace around the text is ignored, and every '#' and "0x" marker is skipped wherever it stands, so
// "FF8800", "#FF8800", "0xFF8800", "#0xFF880080" and " #ff8800\n" all read. std::nullopt for anything else:
// another number of digits, a digit that is not hex, whitespace among the digits.
std::optional<Color32> parseHexColor(std::string_view text);

} // namespace platform
