// Particle effects that remove themselves when they are done.
#pragma once

#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

using namespace platform;

// On a particle effect. When it stops, the effect destroys its own object; the merge effect "09_hecheng" instead
// goes once its particles are gone (emission and one particle life), taking with it its parent when that parent is
// the root of a template instance of its own (the effect made inside a bigger template), else only itself: a shared
// parent such as "EffectPoint" stays.
class Zintar_EffectCallBack : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_EffectCallBack";
    static constexpr std::string_view kMergeEffect = "09_hecheng";

    void onStart() override;
    void onFrame() override;

private:
    // Seconds until the merge effect goes.
    std::optional<float> life_;
};

} // namespace zintar
