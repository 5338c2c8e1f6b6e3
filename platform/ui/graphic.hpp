// Base of the UI components that draw (Image, Text): colour, tint from a widget's look, raycast target flag.
#pragma once

#include "platform/scene/component.hpp"

namespace platform {

// Custom: an object that another system draws in the UI's draw order (see UiCustomDrawables).
enum class GraphicKind { Image, Text, Custom };

// Drawn with color() × tint() and the alpha of its canvas groups; only raycast targets take pointer events.
// One graphic per object: the first enabled one is drawn and hit-tested.
class Graphic : public Component {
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

    void settings(SettingsVisitor& s) override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

} // namespace platform
