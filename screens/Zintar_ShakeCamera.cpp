/*
 * Jolts a camera by rewriting its viewport rectangle over several frames. shake() merely raises
 * isshakeCamera; onFrame does the work, counting shakeTime down, picking new edges and handing
 * changeRect to the camera through apply(). When the time runs out it puts the working fields
 * back, so the next shake starts from the same state.
 */
#include "screens/Zintar_ShakeCamera.hpp"

#include <nlohmann/json.hpp>

#include "board/screen_seams.hpp"
#include "platform/core/random.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_fit.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_ShakeCamera::settings(SettingsVisitor& s) {
    s("shakeLevel", shakeLevel);
    s("setShakeTime", setShakeTime);
    s("shakeFps", shakeFps);
}

void Zintar_ShakeCamera::describe(nlohmann::json& node) const {
    node["isshakeCamera"] = isshakeCamera;
    node["shakeTime"] = shakeTime;
    node["changeRect"] = {changeRect.x, changeRect.y, changeRect.width, changeRect.height};
}

void Zintar_ShakeCamera::onCreate() {
    Instance = this;
    if (!selfCamera) selfCamera = object().getComponent<Camera>();
}

void Zintar_ShakeCamera::onStart() {
    fps = shakeFps;
    shakeTime = setShakeTime;
}

void Zintar_ShakeCamera::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Zintar_ShakeCamera::onFrame() {
    if (!isshakeCamera || shakeTime <= 0) return;
    const float delta = world().clock().deltaTime();
    shakeTime -= delta;
    if (shakeTime <= 0) {
        // The old right and top edges become the size, so they stay put while the origin returns
        // to 0.
        changeRect = Rect{0, 0, changeRect.xMax(), changeRect.yMax()};
        apply();
        holdFit(false);
        isshakeCamera = false;
        fps = shakeFps;
        shakeTime = setShakeTime;
        // 0.03 already exceeds 1/45 (about 0.022), so at the default rate a shake jumps in its
        // first frame.
        frameTime = kFrameTime;
        shakeDelta = kShakeDelta;
        return;
    }
    holdFit(true);
    frameTime += delta;
    if (fps > 0 && 1.0f / fps < frameTime) {
        frameTime = 0;
        const float r1 = random().value(), r2 = random().value();
        // With shakeLevel 3 and shakeDelta 0.005 an edge lands between -0.005 (r = 0) and 0.01 (r
        // = 1).
        const float left = shakeDelta * (shakeLevel * r1 - 1), bottom = shakeDelta * (shakeLevel * r2 - 1);
        changeRect = Rect{left, bottom, changeRect.xMax() - left, changeRect.yMax() - bottom};
        apply();
    }
}

void Zintar_ShakeCamera::apply() {
    if (Camera* camera = selfCamera.get())
        camera->setViewport({changeRect.x, changeRect.y}, {changeRect.width, changeRect.height});
}

void Zintar_ShakeCamera::holdFit(bool hold) {
    if (auto* fit = object().getComponent<CameraFit>()) fit->setEnabled(!hold);
}

void InstallCameraShakeSeam() {
    // Starting from the current seams keeps the other handlers. Instance is looked up per call, so
    // this may run before the camera exists.
    ScreenSeams seams = CurrentScreenSeams();
    seams.shakeCamera = [] {
        if (Zintar_ShakeCamera* camera = Zintar_ShakeCamera::Instance) camera->shake();
    };
    SetScreenSeams(seams);
}

} // namespace zintar
