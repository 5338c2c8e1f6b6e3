// What tweens can colour, fade, resize or move in a screen: widgets and materials implement these.
#pragma once

#include "platform/core/math.hpp"

namespace platform {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(Color color) = 0;
};

class SizeTarget {
public:
    virtual ~SizeTarget() = default;
    virtual Vec2 tweenSize() const = 0;
    virtual void setTweenSize(Vec2 size) = 0;
};

// An opacity of its own, apart from any colour (a group of widgets).
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float tweenAlpha() const = 0;
    virtual void setTweenAlpha(float alpha) = 0;
};

// A position inside a parent's rect (a widget's anchored position).
class AnchoredPositionTarget {
public:
    virtual ~AnchoredPositionTarget() = default;
    virtual Vec2 tweenAnchoredPosition() const = 0;
    virtual void setTweenAnchoredPosition(Vec2 position) = 0;
};

} // namespace platform
