// Per-object look of a mesh: colour, texture with offset and tiling, blending and lighting flags.
#pragma once

#include <string>

#include "platform/core/math.hpp"

namespace platform {

// A gentle travelling wave that bends a surface along its local z (a flag's cloth): zero at x = `anchor` (where the
// cloth is held), growing over one wavelength away from it. Off while the amplitude is 0.
struct SurfaceWave {
    // Largest offset along z, local units.
    float amplitude = 0.0f;
    // Distance between crests along x, local units.
    float length = 1.0f;
    // Radians per second the wave travels by.
    float speed = 3.0f;
    // Local x where the surface stays put.
    float anchor = 0.0f;

    bool active() const { return amplitude != 0.0f && length > 0.0f; }
    // The offset along z at local x after `time` seconds (the renderer's shaders compute the same).
    float offset(float x, float time) const;
    bool operator==(const SurfaceWave&) const = default;
};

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
    // Bends the mesh's vertices over time (subdivided meshes only show it).
    SurfaceWave wave;
};

} // namespace platform
