// Keeps a full-screen dialog drawn for one reference screen inside whatever screen layer it is placed on: the
// whole dialog is scaled down uniformly to fit, and its own rect grows by the inverse so it still covers the layer.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace pomeru {

class PomeruSDK_FitScreen : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_FitScreen";

    // The layer size the dialog's layout was drawn for, in canvas units.
    platform::Vec2 designSize{720, 1280};

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override { fit(); }
    void onLateFrame() override { fit(); }

    // The uniform scale that fits `design` into `room`, never above 1.
    static float scaleFor(platform::Vec2 room, platform::Vec2 design);
    void fit();
};

} // namespace pomeru
