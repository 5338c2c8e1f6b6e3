/*
 * Registers the render component types with the registry, so that they can be created by type
 * name.
 */
#include "platform/render/render_components.hpp"

#include <memory>

#include "platform/render/camera.hpp"
#include "platform/render/camera_fit.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/world_text.hpp"
#include "platform/scene/component_registry.hpp"

namespace platform {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<CameraFit>();
    registry.add<Light>();
    registry.add<MeshRenderer>();
    registry.add<WorldText>();
    // The alias has no type of its own, so it passes WorldText's execution order and factory
    // explicitly; objects made under either name are WorldText.
    registry.add("TextMesh", componentExecutionOrder<WorldText>(), [] { return std::make_unique<WorldText>(); });
}

} // namespace platform
