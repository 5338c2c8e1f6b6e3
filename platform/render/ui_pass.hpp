// The overlay pass that draws the UI: images (sprites, plain rects, fills) and texts of every canvas, in order.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/render_pass.hpp"
#include "platform/render/text_run_cache.hpp"
#include "platform/render/ui_batcher.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/image.hpp"

namespace platform {

class Renderer;
class Shadow;
class UiSystem;
class World;
struct UiDrawItem;

// The quads that draw `image` in the rect with these screen corners (bottom-left, top-left, top-right,
// bottom-right) and local size: its sprite's uv rect (or atlas cell), fitted inside when it keeps its aspect,
// nine-sliced when it is sliced, and cut to its fill when it is a filled image. `spriteSize` is the pixel size of
// what it shows (Image::nativeSize); without it a sliced image draws whole and an aspect is not kept. Radial fills
// come as triangles (a quad whose last corner repeats the third). Empty when nothing of the image shows.
std::vector<QuadVertex> imageQuads(const Image& image, const std::array<Vec2, 4>& corners, Vec2 rectSize, Color color,
                                   std::optional<Vec2> spriteSize = std::nullopt);

// Appends the nine-slice of the sprite region `uv` (`regionPixels` in size) over the rect at `corners` of local size
// `rectSize`: the corners unstretched at `1 / pixelsPerUnit` canvas units per sprite pixel (shrunk together where
// the rect is smaller than two borders), the edges stretched along, the middle both ways (left out without
// `fillCenter`). Cells of no size are left out.
void appendSlicedQuads(const std::array<Vec2, 4>& corners, Vec2 rectSize, Rect uv, Vec2 regionPixels,
                       const SliceBorder& border, float pixelsPerUnit, bool fillCenter, Color color,
                       std::vector<QuadVertex>& out);

// Draws `UiSystem::drawList()` of the renderer's world each frame, keeping the UI's screen size at the frame's
// size: images, raw images (a camera's render texture drawn with its alpha premultiplied), texts with their rich
// text, and the shadows and outlines beneath them, each cut to its item's clip. Each screen layer goes through a
// UiBatcher, so widgets that do not overlap share draw calls by texture; texts are laid out again only when their
// text, size, box or the font atlas changed. Draws nothing while the world has no UI system.
// A shown skeleton player whose object has a RectLayout under a canvas is drawn in the widgets' order (right after
// its object's graphic): its skin's sprite fitted in the rect keeping its aspect, else its label sized to fill the
// rect, shrinking gently with its animation (see standInPulse).
class UiPass final : public RenderPass {
public:
    explicit UiPass(Renderer& renderer) : renderer_(renderer) {}

    RenderStage stage() const override { return RenderStage::Overlay; }
    // Lays the UI out for the frame and names the cameras of camera canvases: each draws its 3D view right before
    // its canvas's widgets, between the layers below and above it.
    void prepareFrame(Vec2 targetSize, std::vector<const Camera*>& drawnHere) override;
    void render(RenderContext& context) override;

private:
    // Keeps the UI's screen size at the frame's.
    UiSystem* uiFor(Vec2 targetSize);

    void drawItem(RenderContext& context, const UiDrawItem& item);
    void drawImage(const UiDrawItem& item);
    void drawRawImage(RenderContext& context, const UiDrawItem& item);
    void drawText(RenderContext& context, const UiDrawItem& item);
    void drawShadow(RenderContext& context, const UiDrawItem& item, const Shadow& shadow);
    void drawStandIn(RenderContext& context, const UiDrawItem& item);
    // The text's run laid out for `owner` (the text, or a shadow drawing it in one colour).
    const TextRun* textRun(RenderContext& context, const UiDrawItem& item, const void* owner, bool oneColor);

    Renderer& renderer_;
    TextRunCache runs_;
    UiBatcher batcher_;
    std::vector<QuadVertex> scratch_;
    // The frame's draw list and the camera of each camera canvas's layer, from prepareFrame.
    std::vector<UiDrawItem> items_;
    std::vector<std::pair<const Canvas*, const Camera*>> layerCameras_;
    bool prepared_ = false;
};

} // namespace platform
