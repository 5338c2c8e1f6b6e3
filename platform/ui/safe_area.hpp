// The SafeArea component: keeps the panels anchored inside it off the screen's covered edges.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {

// On an object with a RectLayout under a canvas: stretches the rect over the whole parent rect less the device's
// safe-area insets (converted to canvas units), so that what is anchored inside it stays clear of notches and
// rounded corners. Kept up to date every frame.
class SafeArea : public Component {
public:
    static constexpr std::string_view kTypeName = "SafeArea";

    void apply();
    void onCreate() override { apply(); }
    void onFrame() override { apply(); }
};

} // namespace platform
