#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"

#include "platform/scene/layers.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"

namespace pomeru {

using namespace platform;

Transform& PomeruSDK_CanvasDontDestory::GetCanvas() {
    if (canvas) return canvas->transform();
    const std::optional<int> uiLayer = world().layers().byName(kLayerName);

    auto& layer = object().addComponent<Canvas>();
    layer.setRenderMode(CanvasRenderMode::Camera);
    layer.setSortingOrder(kSortingOrder);
    layer.setScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    layer.setReferenceResolution(referenceResolutionFor(PomeruSDK_ConfigData::isVertical));
    layer.setMatchWidthOrHeight(matchFor(PomeruSDK_ConfigData::isVertical));
    if (uiLayer) object().setLayer(*uiLayer);

    // Draws over what the other cameras drew. It sees only the SDK's own layer: the screen layer is drawn by the UI
    // pass, and a camera at the origin seeing the game's layers would draw the board a second time over itself.
    SceneObject& cameraObject = world().createObject("myCamera");
    cameraObject.markPersistent();
    auto& camera = cameraObject.addComponent<Camera>();
    camera.setClearMode(CameraClear::Nothing);
    camera.setOrthographic(true);
    camera.setOrthographicSize(6.4f);
    camera.setDepth(5);
    camera.setCullingMask(uiLayer ? 1u << *uiLayer : 0u);
    if (uiLayer) cameraObject.setLayer(*uiLayer);
    layer.setCamera(&cameraObject);

    canvas = layer;
    camer = camera;
    return layer.transform();
}

SceneObject* PomeruSDK_CanvasDontDestory::findSideObject(std::string_view name, SceneObject* pa) {
    auto named = [name](SceneObject* o) { return o && o->name() == name && !o->isDestroying(); };
    for (const auto& child : object().children())
        if (named(child.get())) return child.get();
    if (pa) {
        for (const auto& child : pa->children())
            if (named(child.get())) return child.get();
        return nullptr;
    }
    for (SceneObject* root : world().roots())
        if (named(root)) return root;
    return nullptr;
}

SceneObject& PomeruSDK_CanvasDontDestory::makeSideObject(std::string_view name, SceneObject* pa) {
    SceneObject& side = world().createObject(std::string(name), pa);
    // A child lives as long as its parent; only a root is kept across scene loads by itself.
    if (!pa) side.markPersistent();
    return side;
}

} // namespace pomeru
