// The MeshRenderer component: draws a procedural mesh with the object's transform and its own material.
#pragma once

#include <string_view>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"

namespace platform {

// Scene settings: "mesh" (box, roundedBox, cylinder, sphere, plane, disc, ring, quad, bottle, bottleLiquid),
// "size", "bevel", "segments", "subdivisions" (plane and quad), "innerRatio", "neckWidth", "neckLength", "fill",
// "color", "texture", "textureOffset", "textureTiling", "transparent", "lit", "doubleSided", "sortingOrder",
// "waveAmplitude", "waveLength", "waveSpeed", "waveAnchor" (see SurfaceWave), "castShadows" and "receiveShadows"
// (both on by default; they matter while the scene's light casts shadows: transparent meshes never cast, unlit
// ones never receive).
class MeshRenderer : public Component, public ColorTarget {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";

    const MeshShape& mesh() const { return mesh_; }
    void setMesh(const MeshShape& shape) { mesh_ = shape; }
    // The generated geometry (shared with every renderer of the same shape).
    const MeshData& meshData() const;

    // This object's own material: changing it affects no other object.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setColor(Color c) { material_.color = c; }
    void setTexture(std::string path) { material_.texture = std::move(path); }
    void setTextureOffset(Vec2 offset) { material_.textureOffset = offset; }

    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool cast) { castShadows_ = cast; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool receive) { receiveShadows_ = receive; }
    // Drawn into the light's shadow map: casting and opaque.
    bool shadowCaster() const { return castShadows_ && !material_.transparent; }
    // Darkened where the shadow map says the light is blocked: receiving and lit.
    bool shadowReceiver() const { return receiveShadows_ && material_.lit; }

    Color tweenColor() const override { return material_.color; }
    void setTweenColor(Color c) override { material_.color = c; }

    void settings(SettingsVisitor& s) override;

private:
    MeshShape mesh_;
    Material material_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

} // namespace platform
