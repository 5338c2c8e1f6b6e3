/*
 * Turns markup into spans, plain text or a yes/no answer through one shared walker. walk looks for
 * '<', asks readTag whether a well-formed tag starts there, and hands text and tags in order to
 * two callbacks. The public functions differ mainly in what those callbacks do, so they agree on
 * which tags take effect and which stay visible as text.
 */
#include "platform/core/rich_text.hpp"

#include <cctype>
#include <charconv>

#include "platform/core/color_parse.hpp"

namespace platform {
namespace {

enum class TagKind { Color, Size, Bold, Italic };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color> color;
    float size = 0.0f;
    // The whole tag, '<' to '>'.
    std::size_t length = 0;
};

// The match is exact and case-sensitive: "red" is found, "Red" is not, and the tag then stays in
// the text.
std::optional<Color> namedColor(std::string_view name) {
    struct Named {
        std::string_view name;
        Color32 color;
    };
    static constexpr Named kNames[] = {
        {"red", {255, 0, 0}},      {"green", {0, 128, 0}},     {"blue", {0, 0, 255}},     {"white", {255, 255, 255}},
        {"black", {0, 0, 0}},      {"yellow", {255, 235, 4}},  {"orange", {255, 165, 0}}, {"grey", {128, 128, 128}},
        {"gray", {128, 128, 128}}, {"purple", {160, 32, 240}},
    };
    for (const Named& n : kNames) {
        if (n.name == name) return Color(n.color);
    }
    return std::nullopt;
}

// Removes one pair of matching quotes, then lets a leading '#' decide: such a value is read as hex
// or refused, and is not tried as a name.
std::optional<Color> colorValue(std::string_view value) {
    // A lone quote is both front and back of its value; the size check keeps it from counting as a
    // pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        if (auto c = parseHexColor(value)) return Color(*c);
        return std::nullopt;
    }
    return namedColor(value);
}

// The number must fill the whole value, so "30" is read and "30px" refused. Writing the test as
// !(size > 0.0f) also turns away NaN, which from_chars can produce.
std::optional<float> sizeValue(std::string_view value) {
    float size = 0.0f;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc() || end != value.data() + value.size() || !(size > 0.0f) || size > 1000.0f)
        return std::nullopt;
    return size;
}

// The tag starting at `at` (a '<'), when it is one.
std::optional<Tag> readTag(std::string_view text, std::size_t at) {
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(at + 1, close - at - 1);
    Tag tag;
    tag.length = close - at + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        // Comparing name with body refuses "</color=>": its value is empty, but the '=' makes the
        // body one character longer than the name.
        if (tag.closing) return value.empty() && name.size() == body.size() ? std::optional(tag) : std::nullopt;
        tag.color = colorValue(value);
        if (!tag.color) return std::nullopt;
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return name.size() == body.size() ? std::optional(tag) : std::nullopt;
        auto size = sizeValue(value);
        if (!size) return std::nullopt;
        tag.size = *size;
    } else if ((name == "b" || name == "i") && name.size() == body.size()) {
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
    } else {
        return std::nullopt;
    }
    return tag;
}

// Walks the markup: `text(std::string_view)` for each piece of text, `tag(const Tag&, std::string_view raw)` for
// each tag that takes effect. A closing tag with nothing open of its kind is text.
template <typename OnText, typename OnTag> void walk(std::string_view markup, OnText&& text, OnTag&& tag) {
    // Open tags per kind, indexed by TagKind, so a new kind needs a larger array. A closing tag is
    // reported only while its count is above zero, which is why parseRichText can pop its stacks
    // without checking for empty ones.
    int open[4] = {0, 0, 0, 0};
    std::size_t start = 0, i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        auto found = readTag(markup, i);
        const int kind = found ? static_cast<int>(found->kind) : 0;
        if (!found || (found->closing && open[kind] == 0)) {
            // Steps over the '<' alone, because a real tag may begin before the '>' that readTag
            // found. In "a < b <b>" the first '<' yields the body " b <b", which is no tag, and
            // the scan still reaches "<b>".
            ++i;
            continue;
        }
        if (i > start) text(markup.substr(start, i - start));
        open[kind] += found->closing ? -1 : 1;
        tag(*found, markup.substr(i, found->length));
        i += found->length;
        start = i;
    }
    if (start < markup.size()) text(markup.substr(start));
}

} // namespace

// Keeps one stack per property, so colour and size tags may overlap without nesting properly:
// closing a colour leaves the current size alone.
std::vector<TextSpan> parseRichText(std::string_view markup) {
    std::vector<TextSpan> spans;
    std::vector<Color> colors;
    std::vector<float> sizes;
    walk(
        markup,
        [&](std::string_view piece) {
            TextSpan span{std::string(piece), colors.empty() ? std::nullopt : std::optional(colors.back()),
                          sizes.empty() ? 0.0f : sizes.back()};
            // Bold and italic tags split the text without changing its look, so equal neighbours
            // are joined: "a<b>b</b>c" arrives as three pieces and leaves as the single span
            // "abc".
            if (!spans.empty() && spans.back().color == span.color && spans.back().size == span.size) {
                spans.back().text += span.text;
            } else {
                spans.push_back(std::move(span));
            }
        },
        [&](const Tag& tag, std::string_view) {
            if (tag.kind == TagKind::Color) {
                if (tag.closing) {
                    colors.pop_back();
                } else {
                    colors.push_back(*tag.color);
                }
            } else if (tag.kind == TagKind::Size) {
                if (tag.closing) {
                    sizes.pop_back();
                } else {
                    sizes.push_back(tag.size);
                }
            }
        });
    return spans;
}

std::string stripRichText(std::string_view markup) {
    std::string out;
    walk(
        markup, [&](std::string_view piece) { out += piece; }, [](const Tag&, std::string_view) {});
    return out;
}

std::string stripColorTags(std::string_view markup) {
    std::string out;
    walk(
        markup, [&](std::string_view piece) { out += piece; },
        [&](const Tag& tag, std::string_view raw) {
            // Tags of the other kinds are copied back exactly as written, so the result can be
            // parsed again.
            if (tag.kind != TagKind::Color) out += raw;
        });
    return out;
}

bool hasRichTextTags(std::string_view markup) {
    bool found = false;
    // Text without a '<' cannot hold a tag, which spares plain text the walk.
    if (markup.find('<') == std::string_view::npos) return false;
    walk(
        markup, [](std::string_view) {}, [&](const Tag&, std::string_view) { found = true; });
    return found;
}

} // namespace platform
