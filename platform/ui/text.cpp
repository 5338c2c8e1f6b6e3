/*
 * Works out the font size a text is drawn at and the room it takes. With best fit on,
 * resolvedFontSize() tries sizes through measure(), which asks the world's UI system or falls back
 * to estimateSize(). settings() applies the setters' size limits again, because the visitor is
 * handed the fields directly.
 */
#include "platform/ui/text.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/rich_text.hpp"
#include "platform/scene/enum_setting.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/utf8.hpp"

namespace platform {
namespace {

constexpr float kLineHeight = 1.2f;

} // namespace

void textAlignmentSetting(SettingsVisitor& s, std::string_view name, TextAlignment& alignment) {
    enumSetting(s, name, alignment,
                {{TextAlignment::UpperLeft, "upperLeft"},
                 {TextAlignment::UpperCenter, "upperCenter"},
                 {TextAlignment::UpperRight, "upperRight"},
                 {TextAlignment::MiddleLeft, "middleLeft"},
                 {TextAlignment::MiddleCenter, "middleCenter"},
                 {TextAlignment::MiddleRight, "middleRight"},
                 {TextAlignment::LowerLeft, "lowerLeft"},
                 {TextAlignment::LowerCenter, "lowerCenter"},
                 {TextAlignment::LowerRight, "lowerRight"}});
}

// Relies on the enum's order, three columns to a row from the top down. MiddleRight is 5: 5 % 3 =
// 2 gives x 1, and 5 / 3 = 1 gives y 0.5.
Vec2 alignmentAnchor(TextAlignment alignment) {
    int i = static_cast<int>(alignment);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// A maximum below the minimum is raised to it, so (20, 12) leaves the single size 20.
void Text::setBestFitRange(int minSize, int maxSize) {
    minFontSize_ = std::max(1, minSize);
    maxFontSize_ = std::max(minFontSize_, maxSize);
}

Vec2 Text::measure(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) const {
    if (const UiSystem* ui = UiSystem::of(world()))
        return ui->measureText(text, fontSize, wrapWidth, lineSpacing, richText_);
    return estimateSize(richText_ ? stripRichText(text) : std::string(text), fontSize, wrapWidth, lineSpacing);
}

// Breaks between characters, not words. "abc" at size 20 wrapped at 25 advances 10 a letter, so c
// starts a second line: width 20, height 2 * 20 * 1.2 = 48 at spacing 1. Empty text still has the
// height of one line.
Vec2 Text::estimateSize(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) {
    float widest = 0, line = 0;
    int lines = 1;
    for (char32_t cp : utf8::decode(text)) {
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        // Characters below U+2E80, Greek and Cyrillic included, count as half an em.
        float advance = fontSize * (cp < 0x2E80 ? 0.5f : 1.0f);
        // `line > 0` lets a character wider than the wrap width stay on its own line instead of
        // leaving an empty one before it.
        if (wrapWidth > 0 && line > 0 && line + advance > wrapWidth) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += advance;
    }
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * fontSize * kLineHeight * lineSpacing};
}

int Text::resolvedFontSize() const {
    if (!bestFit_) return fontSize_;
    auto* layout = object().getComponent<RectLayout>();
    if (!layout) return fontSize_;
    Vec2 box = layout->rect().size();
    // The largest size that fits; sizes grow monotonically so a binary search finds it.
    int lo = minFontSize_, hi = maxFontSize_;
    // `mid` rounds up, so `lo = mid` makes progress even with two sizes left: 10 and 11 try 11. If
    // no size fits, the search ends at the minimum, which may overflow the box.
    while (lo < hi) {
        // Halved before adding: a range from a file may reach the end of an int.
        const int mid = lo + (hi - lo + 1) / 2;
        Vec2 size = measure(text_, static_cast<float>(mid), wrap_ ? box.x : 0.0f, lineSpacing_);
        // The small tolerance keeps float rounding from rejecting a size that fits exactly.
        if (size.x <= box.x + 1e-3f && size.y <= box.y + 1e-3f) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

void Text::settings(SettingsVisitor& s) {
    Graphic::settings(s);
    s("text", text_);
    s("fontSize", fontSize_);
    fontSize_ = std::max(1, fontSize_);
    textAlignmentSetting(s, "alignment", alignment_);
    s("wrap", wrap_);
    s("lineSpacing", lineSpacing_);
    s("richText", richText_);
    s("bestFit", bestFit_);
    s("minFontSize", minFontSize_);
    s("maxFontSize", maxFontSize_);
    setBestFitRange(minFontSize_, maxFontSize_);
}

} // namespace platform
