// Small readers for the "name=value" and colour texts that animation components take as settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/math.hpp"

namespace platform::anim_text {

// "appear=Zintar/Anim/BlockAppear" -> {"appear", "Zintar/Anim/BlockAppear"}, split at the first '=' and
// trimmed; std::nullopt when there is no '=' or the name is empty.
std::optional<std::pair<std::string, std::string>> splitNameValue(std::string_view text);
// "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out).
std::optional<Color> parseHexColor(std::string_view text);
// A whole finite number, nothing else.
std::optional<float> parseNumber(std::string_view text);

} // namespace platform::anim_text
