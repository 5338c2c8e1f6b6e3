/*
 * Passes a pointer press on to other objects as clicks, and adapts a canvas and a background to
 * the screen's shape. The two screen components read the size in a lifecycle hook and do not
 * follow later changes.
 */
#include "sdk/framework/PomeruSDK_ScreenLayer.hpp"

#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_system.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_UIClickPermeate::settings(SettingsVisitor& s) {
    s("isPermeateAll", isPermeateAll);
    s("permeateNum", permeateNum);
}

void PomeruSDK_UIClickPermeate::onPointerDown(const PointerEvent& event) {
    UiSystem* ui = UiSystem::of(world());
    if (!ui) return;
    int passed = 0;
    for (SceneObject* hit : ui->raycastAll(event.position)) {
        if (hit == &object()) continue;
        // Objects without a click handler count too. A `permeateNum` of 0 or less sets no limit.
        if (!isPermeateAll && permeateNum > 0 && passed >= permeateNum) break;
        for (const auto& component : hit->components()) {
            if (auto* clickable = dynamic_cast<PointerClickHandler*>(component.get())) {
                PointerEvent click = event;
                click.hit = hit;
                click.pressed = hit;
                clickable->onPointerClick(click);
                // Only the first click handler on an object is called.
                break;
            }
        }
        ++passed;
    }
}

float PomeruSDK_ScalerInit::MatchFor(int screenWidth, int screenHeight) {
    // Integer division: 1080 by 1920 gives 1 and so 1.0, while 1080 by 2160 gives 2 and so 0.0.
    return screenWidth > 0 && screenHeight / screenWidth > 1 ? 0.0f : 1.0f;
}

void PomeruSDK_ScalerInit::onStart() {
    const Vec2 screen = UiSystem::screenSizeOf(world());
    if (auto* canvas = object().getComponent<Canvas>())
        canvas->setMatchWidthOrHeight(MatchFor(static_cast<int>(screen.x), static_cast<int>(screen.y)));
}

std::optional<float> PomeruSDK_BgFitScale::ScaleFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight / screenWidth < 2) return std::nullopt;
    // For 1080 by 2400 this is 1.875 / 1.5 = 1.25. Below a whole ratio of 2 the object keeps its
    // scale.
    return (static_cast<float>(screenHeight) / 1280.0f) / (static_cast<float>(screenWidth) / 720.0f);
}

void PomeruSDK_BgFitScale::onCreate() {
    const Vec2 screen = UiSystem::screenSizeOf(world());
    if (auto scale = ScaleFor(static_cast<int>(screen.x), static_cast<int>(screen.y)))
        object().transform().setLocalScale({*scale, *scale, *scale});
}

} // namespace pomeru
