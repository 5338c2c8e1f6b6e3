/*
 * Lays text out for drawing and offers its settings to a visitor. run() keeps the last layout with
 * the inputs it was made from and compares them on each call, so the setters need not invalidate
 * anything. settings() sends limited values through the setters.
 */
#include "platform/render/world_text.hpp"

#include "platform/ui/text.hpp"

namespace platform {
const TextRun& WorldText::run(FontAtlas& fonts) {
    if (!hasRun_ || runFonts_ != &fonts || run_.atlasGeneration != fonts.generation() || runText_ != text_ ||
        runStyle_ != style_ || runMaxWidth_ != maxWidth_) {
        run_ = fonts.layout(text_, style_);
        // The first layout only measures: a run 4 wide with a limit of 2 and font size 0.5 is laid
        // out again at 0.25.
        if (maxWidth_ > 0.0f && run_.size.x > maxWidth_) {
            TextStyle smaller = style_;
            smaller.fontSize = style_.fontSize * maxWidth_ / run_.size.x;
            run_ = fonts.layout(text_, smaller);
        }
        runMaxWidth_ = maxWidth_;
        runText_ = text_;
        // The unshrunk style is kept as the key; storing the smaller one would make the comparison
        // fail on every call.
        runStyle_ = style_;
        runFonts_ = &fonts;
        hasRun_ = true;
    }
    return run_;
}

void WorldText::settings(SettingsVisitor& s) {
    s("text", text_);
    float size = style_.fontSize;
    s("fontSize", size);
    setFontSize(size);
    s("color", style_.color);
    TextAlignment alignment = TextAlignment::MiddleCenter;
    for (int i = 0; i < 9; ++i) {
        if (alignmentAnchor(static_cast<TextAlignment>(i)) == style_.alignment)
            alignment = static_cast<TextAlignment>(i);
    }
    // An anchor that matches no named alignment is visited as MiddleCenter, and is overwritten
    // only if the visitor changes that value.
    const TextAlignment before = alignment;
    textAlignmentSetting(s, "alignment", alignment);
    if (alignment != before) style_.alignment = alignmentAnchor(alignment);
    float wrap = style_.wrapWidth;
    s("wrapWidth", wrap);
    setWrapWidth(wrap);
    s("lineSpacing", style_.lineSpacing);
    float maxWidth = maxWidth_;
    s("maxWidth", maxWidth);
    setMaxWidth(maxWidth);
    s("faceCamera", faceCamera_);
    s("waveAmplitude", wave_.amplitude);
    s("waveLength", wave_.length);
    s("waveSpeed", wave_.speed);
    s("waveAnchor", wave_.anchor);
}

} // namespace platform
