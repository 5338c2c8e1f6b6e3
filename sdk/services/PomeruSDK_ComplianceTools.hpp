// Helpers the compliance overlays share: where an overlay goes, the SDK's templates, toasts, service answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class SceneObject;
class World;
} // namespace platform

namespace pomeru::compliance {

// The scene's first screen layer: the first root with a canvas, the SDK's own layer last.
platform::SceneObject* firstCanvas(platform::World& world);
// A new copy of the SDK template `name` ("prefab/other/…") under `parent` when it is given and alive, else under the
// first screen layer; local scale 1 and position 0. None, after an error line, when the template cannot be made.
platform::SceneObject* placeTemplate(platform::World& world, std::string_view name, platform::SceneObject* parent);
// The persistent SDK canvas object.
platform::SceneObject* sdkCanvasObject();
// Shows a toast on the SDK layer.
void toast(std::string_view text);
// Why a request to `url` (built on the service or document base URL) is not sent; none when it may be.
std::optional<std::string> refusedServiceUrl(const std::string& url);
// `data.authenticationStatus` of a service answer when it is an integer; none for any other text.
std::optional<long long> authenticationStatus(std::string_view answer);

} // namespace pomeru::compliance
