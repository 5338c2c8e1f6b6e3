// The persistent SDK canvas object: the SDK's own screen layer, and the host of the SDK components that never unload.
#pragma once

#include <string>
#include <string_view>

#include "platform/render/camera.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// Made on first use as the persistent object "PomeruSDK_CanvasDontDestory". Its screen layer (made on the first
// GetCanvas) draws above the game's canvases, at sorting order 9, and survives scene loads.
class PomeruSDK_CanvasDontDestory : public PomeruSDK_SingletonAutoMono<PomeruSDK_CanvasDontDestory> {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_CanvasDontDestory";
    static constexpr int kSortingOrder = 9;
    // The SDK layer and its camera live on the UI layer; the camera draws nothing else (see GetCanvas).
    static constexpr std::string_view kLayerName = "UI";

    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::Camera> camer;

    // The screen layer's transform, made on the first call.
    platform::Transform& GetCanvas();

    // The T component of the canvas object itself, added when it has none (the screen layer is made first).
    template <typename T> T* GetOtherInstance() {
        GetCanvas();
        if (T* found = object().getComponent<T>()) return found;
        return &object().addComponent<T>();
    }

    // The T component of the object `name`: a direct child of the canvas object of that name, else the one of that
    // name already under `pa` (without one, a root of the world), or else a new object of that name under `pa` (a
    // persistent root without one). Asking twice finds the same object.
    template <typename T> T* GetOtherInstance(std::string_view name, platform::SceneObject* pa) {
        platform::SceneObject* side = findSideObject(name, pa);
        if (!side) side = &makeSideObject(name, pa);
        if (T* found = side->getComponent<T>()) return found;
        return &side->addComponent<T>();
    }

    // The scaler's reference resolution and match for a portrait (or landscape) configuration.
    static platform::Vec2 referenceResolutionFor(bool vertical) { return vertical ? kPortrait : kLandscape; }
    static float matchFor(bool vertical) { return vertical ? 0.0f : 1.0f; }

private:
    static constexpr platform::Vec2 kPortrait{720, 1280};
    static constexpr platform::Vec2 kLandscape{1280, 720};

    platform::SceneObject* findSideObject(std::string_view name, platform::SceneObject* pa);
    platform::SceneObject& makeSideObject(std::string_view name, platform::SceneObject* pa);
};

} // namespace pomeru
