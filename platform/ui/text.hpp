// The Text component: a run of text in the rect, with size, colour, 9-way alignment, wrapping and best fit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/graphic.hpp"

namespace platform {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Horizontal and vertical placement of an alignment as fractions: x 0 left … 1 right, y 0 bottom … 1 top.
Vec2 alignmentAnchor(TextAlignment alignment);
// The "upperLeft" … "lowerRight" scene setting of an alignment.
void textAlignmentSetting(SettingsVisitor& s, std::string_view name, TextAlignment& alignment);

// The size `text` takes at `fontSize` (canvas units), wrapped at `wrapWidth` when it is positive.

class Text : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Text";

    GraphicKind kind() const override { return GraphicKind::Text; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // In canvas units (the renderer multiplies by the canvas scale).
    int fontSize() const { return fontSize_; }
    // At least 1.
    void setFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // Wraps lines at the rect's width; otherwise they overflow it.
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { lineSpacing_ = spacing; }
    // Reads colour and size tags in the text (see rich_text.hpp: "获得 <color=#FFD54A>+50</color>"); on by default.
    bool richText() const { return richText_; }
    void setRichText(bool rich) { richText_ = rich; }
    // Shrinks or grows the size within [minFontSize, maxFontSize] to the largest that fits the rect.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool bestFit) { bestFit_ = bestFit; }
    int minFontSize() const { return minFontSize_; }
    int maxFontSize() const { return maxFontSize_; }
    void setBestFitRange(int minSize, int maxSize);

    // The size to draw at: fontSize, or the best fit for the rect.
    int resolvedFontSize() const;

    // Measured by the UI system's measurer (the renderer's font), its tags read when the text is rich; a rough
    // estimate without one (Latin half an em wide, other scripts a full em, lines 1.2 em apart; tags left out).
    Vec2 measure(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) const;
    static Vec2 estimateSize(std::string_view text, float fontSize, float wrapWidth, float lineSpacing);

    void settings(SettingsVisitor& s) override;

private:
    std::string text_;
    int fontSize_ = 24;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    bool bestFit_ = false;
    int minFontSize_ = 10;
    int maxFontSize_ = 40;
};

} // namespace platform
