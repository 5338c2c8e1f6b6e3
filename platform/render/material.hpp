// Per-object look of a mesh: colour, texture with offset and tiling, blending and lighting flags.
#pragma once

#include <string>

#include "platform/core/math.hpp"

namespace platform {

struct Material {
    Color color = Color::white();
    // Resource path of an image ("Zintar/Textures/Numbers"); empty for plain colour.
    std::string texture;
    // uv' = uv * tiling + offset; (0.25, 0.125) with an offset picks one cell of a 4x8 atlas.
    Vec2 textureOffset{0, 0};
    Vec2 textureTiling{1, 1};
    // Alpha-blended, drawn after the opaque objects from back to front.
    bool transparent = false;
    // Lit by the directional light and ambient colour; unlit shows the colour as it is.
    bool lit = true;
    // Drawn from both sides (decals, quads seen from behind).
    bool doubleSided = false;
    // Transparent objects: lower orders draw first, then farther before nearer.
    int sortingOrder = 0;
};

} // namespace platform
