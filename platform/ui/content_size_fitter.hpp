// The ContentSizeFitter component: sizes its object's rect to what its content asks for (a text's measured size).
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// On each axis that fits, the rect takes the minimum or preferred size of its object (see layoutSizesOf: a text's
// real measured size, an image's native size, a layout group's content), the width first so that a wrapped text's
// height is measured at the width it gets. The UI's layout pass fits rects every time it runs, before placing them;
// `fit` does it now.
class ContentSizeFitter : public Component {
public:
    static constexpr std::string_view kTypeName = "ContentSizeFitter";

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sizes the rect inside a parent rect of `parentSize` (canvas units).
    void fit(Vec2 parentSize) const;
    // The same with the parent's current size.
    void fit() const;

    void settings(SettingsVisitor& s) override;
};

} // namespace platform
