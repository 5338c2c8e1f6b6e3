// Extension points of the renderer: passes that add drawing at a stage of the frame through a RenderContext.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/mat4.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/ui/geometry.hpp"

namespace platform {

class Camera;

enum class RenderStage {
    // Once per camera, after its opaque meshes (depth written): extra solid 3D things.
    Opaque,
    // Once per camera, after its transparent meshes and world text (depth tested, not written): particles, lines.
    Transparent,
    // Once per frame after every camera, in frame pixels with the origin bottom-left, y up, no depth: the 2D layer.
    Overlay,
};

// Premultiplied: colours already carry their alpha (what cameras render into their textures).
enum class BlendMode { Alpha, Additive, Premultiplied };

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color = Color::white();
    bool operator==(const QuadVertex&) const = default;
};

class RenderContext {
public:
    virtual ~RenderContext() = default;

    virtual RenderStage stage() const = 0;
    // The camera being drawn in the 3D stages; nullptr in the overlay.
    virtual const Camera* camera() const = 0;
    // Pixels of the frame being drawn.
    virtual Vec2 targetSize() const = 0;

    // Quads of 4 vertices each (bottom-left, bottom-right, top-right, top-left): world space in the 3D stages,
    // frame pixels in the overlay. An empty texture draws plain colour. Consecutive quads with the same texture
    // and blend mode share one draw call; order is kept.
    virtual void drawQuads(std::span<const QuadVertex> vertices, std::string_view texture = {},
                           BlendMode blend = BlendMode::Alpha) = 0;
    // A laid-out text, its layout units mapped through `transform` (pixels in the overlay, world in 3D), tinted.
    virtual void drawText(const TextRun& run, const Mat4& transform, Color tint = Color::white()) = 0;
    // A mesh with a material, in the 3D stages (ignored in the overlay).
    virtual void drawMesh(const MeshShape& mesh, const Mat4& model, const Material& material) = 0;
    // The font runs are laid out with; nullptr when no font could be opened.
    virtual FontAtlas* fonts() = 0;
    // Whether the texture's colours carry their alpha already (a camera's render texture): draw it Premultiplied.
    virtual bool premultipliedTexture(std::string_view /*texture*/) const { return false; }
    // In the overlay: draws a camera's 3D view into the frame now (its viewport, clear and culling as with the
    // scene's cameras), then goes on with the overlay above it. For cameras a pass named in prepareFrame.
    virtual void drawCamera(const Camera& /*camera*/) {}

    // In the overlay: the quads and texts drawn from now on show only inside this rect of frame pixels (none: all of
    // them); they are cut on the way to the batch, so clipped and unclipped drawing still share draw calls.
    void setClipRect(const std::optional<Rect>& clip) { clip_ = clip; }
    const std::optional<Rect>& clipRect() const { return clip_; }

    // An axis-aligned rectangle from `min` to `max` (z = 0) with a sub-rectangle of the texture (uv, origin
    // bottom-left).
    void drawRect(Vec2 min, Vec2 max, Color color, std::string_view texture = {}, Vec2 uvMin = {0, 0},
                  Vec2 uvMax = {1, 1}) {
        const QuadVertex quad[4] = {{{min.x, min.y, 0}, {uvMin.x, uvMin.y}, color},
                                    {{max.x, min.y, 0}, {uvMax.x, uvMin.y}, color},
                                    {{max.x, max.y, 0}, {uvMax.x, uvMax.y}, color},
                                    {{min.x, max.y, 0}, {uvMin.x, uvMax.y}, color}};
        drawQuads(quad, texture);
    }

private:
    std::optional<Rect> clip_;
};

// Added to a renderer with `Renderer::addPass`; runs at its stage, passes of one stage by ascending order.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual RenderStage stage() const = 0;
    virtual int order() const { return 0; }
    // Once a frame, before any camera draws, with the frame's size in pixels. A pass that draws cameras itself, at
    // its own place in the frame (RenderContext::drawCamera), names them in `drawnHere`: they are not drawn with
    // the scene then.
    virtual void prepareFrame(Vec2 /*targetSize*/, std::vector<const Camera*>& /*drawnHere*/) {}
    virtual void render(RenderContext& context) = 0;
};

} // namespace platform
