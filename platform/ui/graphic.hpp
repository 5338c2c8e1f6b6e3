// Base of the UI components that draw (Image, Text): colour, tint from a widget's look, raycast target flag.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"

namespace platform {

// Custom: an object that another system draws in the UI's draw order (see UiCustomDrawables).
enum class GraphicKind { Image, Text, RawImage, Custom };

// Drawn with color() × tint() and the alpha of its canvas groups; only raycast targets take pointer events.
// One graphic per object: the first enabled one is drawn and hit-tested. Colour tweens (tweens::color, fade) set
// the colour.
class Graphic : public Component, public ColorTarget {
public:
    virtual GraphicKind kind() const = 0;

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }
    // Set by a widget (a button's pressed look) on top of the colour.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    Color tintedColor() const { return color_ * tint_; }

    Color tweenColor() const override { return color_; }
    void setTweenColor(Color color) override { color_ = color; }

    void settings(SettingsVisitor& s) override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

} // namespace platform
