// The RectMask component: clips the drawing and the hit tests of everything below its object to its rect.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {

// The clip is the screen bounds of the object's rect (a turned mask clips to its bounding box). Masks below
// masks clip to the part both let through; the mask's own graphic is clipped only by the masks above it. Widgets
// wholly outside their clip are not drawn at all (long scrolled lists cost only what shows). A disabled mask
// clips nothing.
class RectMask : public Component {
public:
    static constexpr std::string_view kTypeName = "RectMask";
};

} // namespace platform
