/*
 * Places compliance dialogs in the scene and checks what goes to and comes from the service.
 * placeTemplate relies on firstCanvas when it has no usable parent, and firstCanvas in turn falls
 * back to sdkCanvasObject, so a dialog prefers the game's own canvas over the SDK layer. The URL
 * and answer helpers hold no state and report through optionals, but with opposite senses: a value
 * from refusedServiceUrl means "do not send", a value from authenticationStatus means success.
 */
#include "sdk/services/PomeruSDK_ComplianceTools.hpp"

#include <limits>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/net/url_policy.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "sdk/framework/PomeruSDK_CanvasDontDestory.hpp"
#include "sdk/framework/PomeruSDK_ResMgr.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/services/PomeruSDK_FitScreen.hpp"

namespace pomeru::compliance {

platform::SceneObject* sdkCanvasObject() {
    PomeruSDK_CanvasDontDestory* canvas = PomeruSDK_CanvasDontDestory::GetInstance();
    if (!canvas) return nullptr;
    canvas->GetCanvas();
    return &canvas->object();
}

// Looks at root objects only and skips those being destroyed. The SDK layer is remembered rather
// than returned, so with roots SDK, A (both with a canvas) the result is A. It can still be null
// when the SDK canvas is unavailable.
platform::SceneObject* firstCanvas(platform::World& world) {
    platform::SceneObject* sdkLayer = nullptr;
    for (platform::SceneObject* root : world.roots()) {
        if (root->isDestroying() || !root->getComponent<platform::Canvas>()) continue;
        if (root->getComponent<PomeruSDK_CanvasDontDestory>()) {
            sdkLayer = root;
            continue;
        }
        return root;
    }
    return sdkLayer ? sdkLayer : sdkCanvasObject();
}

platform::SceneObject* placeTemplate(platform::World& world, std::string_view name, platform::SceneObject* parent) {
    if (!parent || parent->isDestroying()) parent = firstCanvas(world);
    auto* templates = world.service<platform::Templates>();
    platform::SceneObject* made =
        templates ? templates->instantiate(PomeruSDK_ResMgr::FolderPath(name, true), parent) : nullptr;
    if (!made) {
        platform::log::error("compliance: the template '{}' cannot be made", name);
        return nullptr;
    }
    // The copy takes its parent's layer, children included. The parent may still be null here, and
    // then the copy's own layer is spread to its children.
    made->setLayerRecursively(parent ? parent->layer() : made->layer());
    // Scale 1 unless the dialog fits itself to a smaller layer.
    if (!made->getComponent<PomeruSDK_FitScreen>()) made->transform().setLocalScale({1, 1, 1});
    made->transform().setLocalPosition({0, 0, 0});
    if (auto* rect = made->getComponent<platform::RectLayout>()) rect->setAnchoredPosition({0, 0});
    return made;
}

void toast(std::string_view text) {
    // Without a toast manager the message is dropped silently.
    if (PomeruSDK_ShowToastMgr* toasts = PomeruSDK_ShowToastMgr::GetInstance()) toasts->showToast(text);
}

std::optional<std::string> refusedServiceUrl(const std::string& url) {
    // A leading "/" shows that the base URL was empty: "" plus "/check" gives "/check", which has
    // no host.
    if (url.empty() || url.front() == '/') return std::string("no service address");
    return platform::urlRefusal(url);
}

std::optional<long long> authenticationStatus(std::string_view answer) {
    platform::JsonParse parsed = platform::parseJson(answer, platform::kMessageJsonLimits);
    if (!parsed || !parsed.value.is_object()) return std::nullopt;
    auto data = parsed.value.find("data");
    if (data == parsed.value.end() || !data->is_object()) return std::nullopt;
    auto status = data->find("authenticationStatus");
    // Numbers in quotes and fractions are refused, so 1 passes but "1" and 1.0 do not.
    if (status == data->end() || !status->is_number_integer()) return std::nullopt;
    if (status->is_number_unsigned()) {
        const auto u = status->get<unsigned long long>();
        // The parser stores non-negative integers as unsigned. A value above 9223372036854775807
        // would not fit long long and could come out negative, so it counts as no status.
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
    }
    return status->get<long long>();
}

} // namespace pomeru::compliance
