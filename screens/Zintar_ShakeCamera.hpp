// The play camera's jolt: its viewport's left and bottom edges jump about for a moment.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {
class Camera;
}

namespace zintar {

using namespace platform;

// On a camera. shake() starts one shake of `setShakeTime` seconds (a shake already running goes on as it is):
// about `shakeFps` times a second the viewport's left and bottom edges jump to `shakeDelta` x (`shakeLevel` x r - 1)
// (r random in [0, 1]) while its right and top edges stay; at the end they are back at 0. A CameraFit beside it
// holds its placement meanwhile, so the view really moves.
class Zintar_ShakeCamera : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_ShakeCamera";
    static constexpr float kFrameTime = 0.03f;
    static constexpr float kShakeDelta = 0.005f;

    static inline Zintar_ShakeCamera* Instance = nullptr;

    bool isshakeCamera = false;
    float shakeLevel = 3;
    float setShakeTime = 0.2f;
    float shakeFps = 45;
    float fps = 45;
    float shakeTime = 0.2f;
    float frameTime = kFrameTime;
    float shakeDelta = kShakeDelta;
    Ref<Camera> selfCamera;
    Rect changeRect{0, 0, 1, 1};

    void shake() { isshakeCamera = true; }

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void apply();
    void holdFit(bool hold);
};

// The play code's camera jolt (its seam) shakes the one Zintar_ShakeCamera.
void InstallCameraShakeSeam();

} // namespace zintar
