// A screen mask that also clips the 3D content drawn for the screen (previews and their particles).
#pragma once

#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/geometry.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// When it starts and each time it is shown, publishes its rect's screen bounds, as fractions of the screen, to the
// renderer: cameras that clip to the screen rect draw only inside it. It clips the widgets below it too (a RectMask
// is added when missing). Hidden, it takes back a clip it published that nobody has replaced, so a closed list
// does not keep cutting the previews of the next screen.
class Zintar_MaskPlus : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MaskPlus";

    // The published rect (left, bottom, width, height in [0, 1]); none before the first publication or without a
    // rect.
    const std::optional<Rect>& clip() const { return clip_; }
    // Computes and publishes it again (after the mask moved or the screen changed size).
    void Publish();

    void onStart() override;
    void onShow() override;
    void onHide() override;

private:
    std::optional<Rect> clip_;
};

} // namespace zintar
