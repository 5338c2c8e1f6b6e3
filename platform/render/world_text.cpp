#include "platform/render/world_text.hpp"

#include <nlohmann/json.hpp>

#include "platform/render/render_settings.hpp"

namespace platform {
namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.color == b.color && a.alignment == b.alignment && a.wrapWidth == b.wrapWidth &&
           a.lineSpacing == b.lineSpacing && a.rasterSize == b.rasterSize;
}

enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

Vec2 anchorPoint(Anchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

} // namespace

const TextRun& WorldText::run(FontAtlas& fonts) {
    if (!hasRun_ || runFonts_ != &fonts || run_.atlasGeneration != fonts.generation() || runText_ != text_ ||
        !sameStyle(runStyle_, style_)) {
        run_ = fonts.layout(text_, style_);
        runText_ = text_;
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
    Anchor anchor = Anchor::MiddleCenter;
    for (int i = 0; i < 9; ++i) {
        if (anchorPoint(static_cast<Anchor>(i)) == style_.alignment) anchor = static_cast<Anchor>(i);
    }
    const Anchor before = anchor;
    render_detail::namedSetting(s, "alignment", anchor,
                                {{Anchor::UpperLeft, "upperLeft"},
                                 {Anchor::UpperCenter, "upperCenter"},
                                 {Anchor::UpperRight, "upperRight"},
                                 {Anchor::MiddleLeft, "middleLeft"},
                                 {Anchor::MiddleCenter, "middleCenter"},
                                 {Anchor::MiddleRight, "middleRight"},
                                 {Anchor::LowerLeft, "lowerLeft"},
                                 {Anchor::LowerCenter, "lowerCenter"},
                                 {Anchor::LowerRight, "lowerRight"}});
    if (anchor != before) style_.alignment = anchorPoint(anchor);
    float wrap = style_.wrapWidth;
    s("wrapWidth", wrap);
    setWrapWidth(wrap);
    s("lineSpacing", style_.lineSpacing);
    s("faceCamera", faceCamera_);
}

void WorldText::describe(nlohmann::json& node) const {
    node["text"] = text_;
}

} // namespace platform
