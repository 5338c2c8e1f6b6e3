// Markup inside texts: colour and size tags, read into spans of plain text for layout and measuring.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

// A run of text in one look; the tags around it decide it.
struct TextSpan {
    std::string text;
    // None: the text's own colour.
    std::optional<Color> color;
    // Font size in the text's own units; 0: the text's own size.
    float size = 0.0f;
    bool operator==(const TextSpan&) const = default;
};

// Tags: <color=#RRGGBB> or <color=#RRGGBBAA> or <color=red> (red, green, blue, white, black, yellow, orange, grey,
// purple) … </color>, <size=30> … </size> (a size in the text's units), and <b>, <i> with their closing tags, which
// are accepted and drawn in the one face there is. Tags nest; a closing tag ends the latest open tag of its kind and
// an unclosed tag runs to the end. Anything else between '<' and '>' (an unknown tag, a bad value, a closing tag
// with nothing to close, a lone '<') is text. Empty spans are left out; plain text is one span.
std::vector<TextSpan> parseRichText(std::string_view markup);
// The text as it reads, without the tags.
std::string stripRichText(std::string_view markup);
// The text with only its colour tags taken out (sizes kept): for drawing it all in one colour, as a shadow.
std::string stripColorTags(std::string_view markup);
// Whether the text has anything parseRichText would take as a tag.
bool hasRichTextTags(std::string_view markup);

} // namespace platform
