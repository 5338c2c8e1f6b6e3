// Registers the render components (Camera, Light, MeshRenderer, WorldText) under their scene-file type names.
#pragma once

namespace platform {

class ComponentRegistry;

// WorldText is also known as "TextMesh".
void registerRenderComponents(ComponentRegistry& registry);

} // namespace platform
