// The WorldText component: a line or block of text placed in the scene (the number on a flag, labels).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/font_atlas.hpp"
#include "platform/render/material.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"

namespace platform {

// The text lies in the object's local XY plane, read from a camera looking along +Z (like a quad), and is
// drawn from both sides. Settings: "text", "fontSize" (world units per em), "color", "alignment" (upperLeft …
// lowerRight, default middleCenter, relative to the object's origin), "wrapWidth", "lineSpacing", "maxWidth" (a
// longer text is drawn smaller to fit; 0: no limit), "faceCamera" (turn towards the camera each frame) and the
// surface wave "waveAmplitude", "waveLength", "waveSpeed", "waveAnchor" (as a MeshRenderer's, so that a text on a
// waving cloth moves with it; not for texts that face the camera).
class WorldText : public Component, public ColorTarget {
public:
    static constexpr std::string_view kTypeName = "WorldText";

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return style_.fontSize; }
    void setFontSize(float size) { style_.fontSize = size > 0.0f ? size : style_.fontSize; }
    Color color() const { return style_.color; }
    void setColor(Color c) { style_.color = c; }
    Vec2 alignment() const { return style_.alignment; }
    void setAlignment(Vec2 anchor) { style_.alignment = anchor; }
    float wrapWidth() const { return style_.wrapWidth; }
    void setWrapWidth(float width) { style_.wrapWidth = width < 0.0f ? 0.0f : width; }
    float maxWidth() const { return maxWidth_; }
    void setMaxWidth(float width) { maxWidth_ = width < 0.0f ? 0.0f : width; }
    bool faceCamera() const { return faceCamera_; }
    void setFaceCamera(bool face) { faceCamera_ = face; }
    const SurfaceWave& wave() const { return wave_; }
    void setWave(const SurfaceWave& wave) { wave_ = wave; }
    const TextStyle& style() const { return style_; }

    // The text laid out in local units, redone when the text, style, width limit or atlas changed.
    const TextRun& run(FontAtlas& fonts);

    Color tweenColor() const override { return style_.color; }
    void setTweenColor(Color c) override { style_.color = c; }

    void settings(SettingsVisitor& s) override;

    // Glyphs of text in the scene are rasterised at this pixel size and scaled.
    static constexpr int kRasterSize = 64;

private:
    std::string text_;
    TextStyle style_{0.5f, Color::white(), {0.5f, 0.5f}, 0.0f, 1.0f, kRasterSize};
    bool faceCamera_ = false;
    float maxWidth_ = 0.0f;
    SurfaceWave wave_;
    TextRun run_;
    float runMaxWidth_ = 0.0f;
    std::string runText_;
    TextStyle runStyle_;
    const FontAtlas* runFonts_ = nullptr;
    bool hasRun_ = false;
};

} // namespace platform
