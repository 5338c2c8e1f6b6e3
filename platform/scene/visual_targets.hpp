// What tweens can colour or resize: widgets and materials implement these.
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

} // namespace platform
