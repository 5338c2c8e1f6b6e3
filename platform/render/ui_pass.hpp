// The overlay pass that draws the UI: images (sprites, plain rects, fills) and texts of every canvas, in order.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/render/render_pass.hpp"
#include "platform/render/text_run_cache.hpp"

namespace platform {

class Image;
class Renderer;
class World;
struct UiDrawItem;

// The quads that draw `image` in the rect with these screen corners (bottom-left, top-left, top-right,
// bottom-right) and local size: the whole sprite, fitted inside when it keeps its aspect (`spriteSize` known), and
// cut to its fill when it is a filled image. Radial fills come as triangles (a quad whose last corner repeats the
// third). Empty when nothing of the image shows.
std::vector<QuadVertex> imageQuads(const Image& image, const std::array<Vec2, 4>& corners, Vec2 rectSize, Color color,
                                   std::optional<Vec2> spriteSize = std::nullopt);

// Draws `UiSystem::drawList()` of the renderer's world each frame, keeping the UI's screen size at the frame's
// size. Quads that follow each other with one texture share a draw call; texts are laid out again only when their
// text, size, box or the font atlas changed. Draws nothing while the world has no UI system.
// A shown skeleton player whose object has a RectLayout under a canvas is drawn in the widgets' order (right after
// its object's graphic): its skin's sprite fitted in the rect keeping its aspect, else its label sized to fill the
// rect, shrinking gently with its animation (see standInPulse).
class UiPass final : public RenderPass {
public:
    explicit UiPass(Renderer& renderer) : renderer_(renderer) {}

    RenderStage stage() const override { return RenderStage::Overlay; }
    void render(RenderContext& context) override;

private:
    void drawItem(RenderContext& context, const UiDrawItem& item);
    void drawImage(RenderContext& context, const UiDrawItem& item);
    void drawText(RenderContext& context, const UiDrawItem& item);
    void drawStandIn(RenderContext& context, const UiDrawItem& item);

    Renderer& renderer_;
    TextRunCache runs_;
};

} // namespace platform
