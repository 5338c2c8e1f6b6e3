// A screen mask that also clips the 3D content drawn for the screen (previews and their particles).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {
class Camera;
}

namespace zintar {

using namespace platform;

// When it starts and each time it is shown, publishes its rect's screen bounds, as fractions of the screen, as the
// renderer's global "_MaskClip" (left, bottom, right, top): cameras that clip to the screen rect draw only inside
// it. It clips the widgets below it too (a RectMask is added when missing). Hidden, it takes back a clip it
// published that nobody has replaced, so a closed list does not keep cutting the previews of the next screen.
// `cam` is the camera whose frame the rect is measured in: when empty, its canvas's camera, else the main one.
class Zintar_MaskPlus : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MaskPlus";

    Ref<Camera> cam;

    // The published rect (left, bottom, width, height in [0, 1]); none before the first publication or without a
    // rect.
    const std::optional<Rect>& clip() const { return clip_; }
    // Computes and publishes it again (after the mask moved or the screen changed size).
    void Publish();
    // `cam`, else the camera of the canvas it is on, else the main camera; nullptr without any.
    Camera* ClipCamera() const;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onStart() override;
    void onShow() override;
    void onHide() override;

private:
    std::optional<Rect> clip_;
    std::optional<std::array<float, 4>> published_;
};

} // namespace zintar
