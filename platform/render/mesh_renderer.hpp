// The MeshRenderer component: draws a procedural mesh with the object's transform and its own material.
#pragma once

#include <string_view>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/visual_targets.hpp"

namespace platform {

// Scene settings: "mesh" (box, roundedBox, cylinder, sphere, plane, disc, ring, quad, bottle, bottleLiquid),
// "size", "bevel", "segments", "innerRatio", "neckWidth", "neckLength", "fill", "color", "texture",
// "textureOffset", "textureTiling", "transparent", "lit", "doubleSided", "sortingOrder". "castShadows" and
// "receiveShadows" are accepted and have no effect (no shadows are drawn).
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

    Color tweenColor() const override { return material_.color; }
    void setTweenColor(Color c) override { material_.color = c; }

    void settings(SettingsVisitor& s) override;

private:
    MeshShape mesh_;
    Material material_;
    bool castShadows_ = false;
    bool receiveShadows_ = false;
};

} // namespace platform
