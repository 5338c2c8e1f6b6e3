// The Shadow and Outline components: a widget's graphic drawn again beneath it, offset, in one colour, or a soft
// shadow sprite under its rect.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/image.hpp"

namespace platform {

// Drawn right beneath the graphic of its object (image, raw image or text), `offset` canvas units away (x right,
// y up), in `color` times the graphic's alpha. Without a sprite it is the graphic's own shape (its quads, or its
// text's glyphs in one colour). With a sprite (a blurred rounded rect, say) it is that sprite sliced by `border`
// over the graphic's rect grown by `spread` on every side: a soft drop shadow for panels and buttons.
class Shadow : public Component {
public:
    static constexpr std::string_view kTypeName = "Shadow";

    Color color{0, 0, 0, 0.5f};
    Vec2 offset{1, -1};
    std::string sprite;
    SliceBorder border;
    float pixelsPerUnitMultiplier = 1.0f;
    float spread = 0.0f;

    // The Outline draws four copies, one to each side; a Shadow one.
    virtual bool outline() const { return false; }

    void settings(SettingsVisitor& s) override;
};

// Four copies of the graphic's shape around it (`offset` to the right and up, then the other three ways): text that
// reads on any background.
class Outline final : public Shadow {
public:
    static constexpr std::string_view kTypeName = "Outline";
    bool outline() const override { return true; }
};

} // namespace platform
