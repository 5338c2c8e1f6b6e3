// Small readers for the "name=value" and number texts that animation components take as settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::anim_text {

// "appear=Zintar/Anim/BlockAppear" -> {"appear", "Zintar/Anim/BlockAppear"}, split at the first '=' and
// trimmed; std::nullopt when there is no '=' or the name is empty.
std::optional<std::pair<std::string, std::string>> splitNameValue(std::string_view text);
// A whole finite number, nothing else.
std::optional<float> parseNumber(std::string_view text);

} // namespace platform::anim_text
