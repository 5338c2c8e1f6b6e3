// What the renderer draws of the UI: every visible widget of every canvas, in draw order, with its final look.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/ui/graphic.hpp"
#include "platform/ui/ui_layers.hpp"

namespace platform {

class Image;
class RawImage;
class Shadow;
class Text;

struct UiDrawItem {
    GraphicKind kind = GraphicKind::Image;
    SceneObject* object = nullptr;
    // By kind: sprite, fill and type of an image; text, alignment and wrap of a text; neither for a custom object.
    const Image* image = nullptr;
    const RawImage* rawImage = nullptr;
    const Text* text = nullptr;
    // The enabled Shadow and Outline components of the object, drawn beneath it in this order.
    std::vector<const Shadow*> shadows;
    // Screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> corners{};
    // Axis-aligned bounds of the corners.
    Rect screenRect;
    // The rect in its own space and the map to screen pixels, for laying text out in a turned or scaled rect.
    Rect localRect;
    Affine2 toScreen;
    // Screen pixels per canvas unit along the rect (multiply a font size by it).
    float pixelsPerUnit = 1.0f;
    // Colour × the widget's tint, alpha × the alpha of the canvas groups above.
    Color color;
    // Font size to draw at in canvas units (best fit applied); 0 for images.
    int fontSize = 0;
    const Canvas* canvas = nullptr;
    int sortingOrder = 0;
    // Screen pixels outside which nothing of the item shows (its RectMasks); none when it is not clipped.
    std::optional<Rect> clip;
};

// The visible graphics of laid-out layers, lowest first; fully transparent ones and those wholly outside their clip
// are left out.
std::vector<UiDrawItem> drawListOf(const std::vector<UiLayer>& layers);

} // namespace platform
