// The transparent-stage pass that draws the animation effects: particles and line renderers.
#pragma once

#include <vector>

#include "platform/render/render_pass.hpp"

namespace platform {

class Camera;
class LineRenderer;
class ParticleEffect;
class World;

// Camera-facing square quads, one per live particle, in its colour and size.
void appendParticleQuads(const ParticleEffect& effect, const Camera& camera, std::vector<QuadVertex>& out);
// A strip of quads along the line's world points, facing the camera; width and colour run from the start values to
// the end ones by length along the line, u runs 0..1 along it and v 0..1 across, both shifted by the texture offset.
void appendLineQuads(const LineRenderer& line, const Camera& camera, std::vector<QuadVertex>& out);

// Draws every active, enabled ParticleEffect and LineRenderer of the world that the camera's culling mask sees,
// after the camera's transparent meshes (depth tested, not written).
class EffectsPass final : public RenderPass {
public:
    explicit EffectsPass(World& world) : world_(world) {}

    RenderStage stage() const override { return RenderStage::Transparent; }
    void render(RenderContext& context) override;

private:
    World& world_;
    std::vector<QuadVertex> scratch_;
};

} // namespace platform
