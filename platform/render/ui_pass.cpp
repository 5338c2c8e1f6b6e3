#include "platform/render/ui_pass.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/core/rich_text.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/skeleton_stand_in.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/shadow.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

// Rounding leaves the cosine of 90 degrees slightly off zero. For a pivot on an edge, a tiny
// negative component would give a distance of 0 and collapse the point onto the pivot, so
// components this small count as parallel to the edge.
constexpr float kDirectionEpsilon = 1e-6f;

// Whether layer `a` comes before layer `b` in the frame's layers.
bool layerBelow(const Canvas* a, const Canvas* b, const std::vector<UiLayer>& layers) {
    // The first of the two found in the list decides, so a canvas compared with itself gives true,
    // and two canvases that are both absent give false.
    for (const UiLayer& layer : layers) {
        if (layer.canvas == a) return true;
        if (layer.canvas == b) return false;
    }
    return false;
}

// A piece of the image in its sprite's uv space: four corners in drawing order (a triangle repeats the third).
using Piece = std::array<Vec2, 4>;

// Runs counter-clockwise from the corner at `min`, the order in which vertices are later pushed as
// a quad.
Piece uvRect(Vec2 min, Vec2 max) {
    return {Vec2{min.x, min.y}, Vec2{max.x, min.y}, Vec2{max.x, max.y}, Vec2{min.x, max.y}};
}

Vec2 direction(float degrees) {
    const float r = degrees * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Where the ray from `pivot` (inside or on the unit square) along `d` leaves the square.
Vec2 boundaryPoint(Vec2 pivot, Vec2 d) {
    // Distance along the ray to the side it heads for on one axis; infinity when it runs parallel,
    // so that the other axis decides. From (0.5, 0.5) along (1, 0), x gives 0.5 and y infinity,
    // hence (1, 0.5).
    auto along = [](float p, float v) {
        if (v > kDirectionEpsilon) return (1.0f - p) / v;
        if (v < -kDirectionEpsilon) return -p / v;
        return std::numeric_limits<float>::infinity();
    };
    const float t = std::min(along(pivot.x, d.x), along(pivot.y, d.y));
    // A direction with no usable length on either axis leaves the point at the pivot instead of at
    // infinity.
    return std::isfinite(t) ? pivot + d * t : pivot;
}

// A sector of the unit square seen from `pivot`, from `start` degrees sweeping `sweep` degrees (negative:
// clockwise). Between two corners the square's edge is straight, so one triangle per stretch covers it exactly.
std::vector<Piece> sector(Vec2 pivot, float start, float sweep) {
    // Angles are measured from `start` in the direction of the sweep, so both directions share the
    // same ascending sort; the sign comes back when a step is turned into a real direction.
    const float sign = sweep < 0.0f ? -1.0f : 1.0f;
    const float extent = std::abs(sweep);
    std::vector<float> steps{0.0f, extent};
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = corner - pivot;
        // A pivot lying on a corner, as in 90° fills, has no angle towards that corner.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float rel = sign * (std::atan2(d.y, d.x) * kRad2Deg - start);
        // Wraps the angle into 0 to 360 whatever its sign, as one fmod keeps the sign of its
        // input: -45 becomes 315.
        rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        // Corners at either end of the sweep are dropped, since they would add a triangle with
        // next to no area. A quarter of a 360° fill, clockwise from the bottom, starts at -90 and
        // sweeps -90: the corner (0, 0) lies 45 along, so the steps are 0, 45, 90 and two
        // triangles come out.
        if (rel > 1e-3f && rel < extent - 1e-3f) steps.push_back(rel);
    }
    std::sort(steps.begin(), steps.end());
    std::vector<Piece> out;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const Vec2 a = boundaryPoint(pivot, direction(start + sign * steps[i]));
        const Vec2 b = boundaryPoint(pivot, direction(start + sign * steps[i + 1]));
        // The third corner is repeated because a piece holds four corners and is drawn as a quad.
        out.push_back({pivot, a, b, b});
    }
    return out;
}

// Directions (degrees) of the edge normals by fill origin for 180° and 360° fills: bottom, left, top, right.
float edgeNormal(int origin) {
    constexpr float kNormals[] = {-90.0f, 180.0f, 90.0f, 0.0f};
    // The double remainder keeps the index within the table for negative origins too: -1 becomes
    // 3.
    return kNormals[((origin % 4) + 4) % 4];
}

// Corners of a 90° fill by origin: bottom-left, top-left, top-right, bottom-right, with the direction away from
// the square's centre.
struct Corner {
    Vec2 point;
    // Degrees, counter-clockwise from the x axis; fillPieces adds 180 to face into the square.
    float outward;
};
Corner fillCorner(int origin) {
    constexpr Corner kCorners[] = {{{0, 0}, 225.0f}, {{0, 1}, 135.0f}, {{1, 1}, 45.0f}, {{1, 0}, 315.0f}};
    return kCorners[((origin % 4) + 4) % 4];
}

// Cuts the unit square to the part that the fill shows. An image that is not filled, or is filled
// completely, gives the whole square as one piece, and an amount of zero or less gives none.
// Straight fills need one rectangle; radial ones are handed to sector with a pivot, a starting
// angle and a signed sweep.
std::vector<Piece> fillPieces(const Image& image) {
    const float amount = image.fillAmount();
    if (image.type() != ImageType::Filled || amount >= 1.0f) return {uvRect({0, 0}, {1, 1})};
    if (amount <= 0.0f) return {};
    // An odd origin makes a straight fill grow from the right or the top: at amount 0.25 a
    // horizontal one then covers x from 0.75 to 1.
    const bool fromHigh = image.fillOrigin() % 2 == 1;
    // Angles grow counter-clockwise, so a clockwise fill has a negative sweep.
    const float cw = image.fillClockwise() ? -1.0f : 1.0f;
    switch (image.fillMethod()) {
    case FillMethod::Horizontal: return {fromHigh ? uvRect({1 - amount, 0}, {1, 1}) : uvRect({0, 0}, {amount, 1})};
    case FillMethod::Vertical: return {fromHigh ? uvRect({0, 1 - amount}, {1, 1}) : uvRect({0, 0}, {1, amount})};
    case FillMethod::Radial90: {
        const Corner c = fillCorner(image.fillOrigin());
        const float inward = c.outward + 180.0f;
        // Starts on one of the two edges that meet at the corner, 45° from the diagonal. For
        // origin 0 the diagonal is 405, which is 45: clockwise starts at 90, up the left edge, and
        // sweeps towards the bottom edge.
        return sector(c.point, inward - cw * 45.0f, cw * 90.0f * amount);
    }
    case FillMethod::Radial180: {
        const float normal = edgeNormal(image.fillOrigin());
        // The middle of the origin's edge, half a unit from the centre along its normal: (0.5, 0)
        // for the bottom.
        const Vec2 pivot = Vec2{0.5f, 0.5f} + direction(normal) * 0.5f;
        // Starts along the edge itself. From the bottom, clockwise, it begins at -180, facing
        // left, and passes over the top to the right; at amount 0.5 it has covered the left half.
        return sector(pivot, normal + cw * 90.0f, cw * 180.0f * amount);
    }
    case FillMethod::Radial360: return sector({0.5f, 0.5f}, edgeNormal(image.fillOrigin()), cw * 360.0f * amount);
    }
    return {};
}

// Places the 2D transform in the x and y rows, with the translation in the last column. The
// remaining entries keep what a default Mat4 holds.
Mat4 matrixOf(const Affine2& m) {
    Mat4 out;
    out.at(0, 0) = m.a;
    out.at(1, 0) = m.b;
    out.at(0, 1) = m.c;
    out.at(1, 1) = m.d;
    out.at(0, 3) = m.t.x;
    out.at(1, 3) = m.t.y;
    return out;
}

// Share of the rect a stand-in's label may take across and up.
constexpr float kLabelFillWidth = 0.9f;
constexpr float kLabelFillHeight = 0.8f;

} // namespace

void appendSlicedQuads(const std::array<Vec2, 4>& corners, Vec2 rectSize, Rect uv, Vec2 regionPixels,
                       const SliceBorder& border, float pixelsPerUnit, bool fillCenter, Color color,
                       std::vector<QuadVertex>& out) {
    // The sizes are divisors further down, so an empty rect or region adds nothing.
    if (rectSize.x <= 0 || rectSize.y <= 0 || regionPixels.x <= 0 || regionPixels.y <= 0) return;
    // A multiplier of zero or less counts as 1.
    const float unitsPerPixel = 1.0f / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
    // Border widths in canvas units, shrunk together where the rect has no room for both.
    auto fit = [](float a, float b, float room) {
        // Both borders shrink by the same factor, which keeps their proportion: 30 and 10 in a
        // room of 20 become 15 and 5.
        const float sum = a + b;
        const float k = sum > room && sum > 0 ? room / sum : 1.0f;
        return std::pair{a * k, b * k};
    };
    const auto [left, right] = fit(border.left * unitsPerPixel, border.right * unitsPerPixel, rectSize.x);
    const auto [bottom, top] = fit(border.bottom * unitsPerPixel, border.top * unitsPerPixel, rectSize.y);
    // Fractions of the rect and of the uv region at the four cuts of each axis.
    const float xs[4] = {0, left / rectSize.x, 1 - right / rectSize.x, 1};
    const float ys[4] = {0, bottom / rectSize.y, 1 - top / rectSize.y, 1};
    // The uv cuts use the border's full pixel widths even where the rect's cuts were shrunk, so a
    // tight rect squeezes the whole border art instead of cropping it.
    const float us[4] = {0, border.left / regionPixels.x, 1 - border.right / regionPixels.x, 1};
    const float vs[4] = {0, border.bottom / regionPixels.y, 1 - border.top / regionPixels.y, 1};
    // Corners come as bottom-left, top-left, top-right, bottom-right. Two edge vectors from the
    // first are enough, because the rect stays a parallelogram on screen, so rotation and skew
    // carry over to the cells.
    const Vec2 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
    auto vertex = [&](int xi, int yi) {
        const Vec2 p = origin + across * xs[xi] + up * ys[yi];
        return QuadVertex{{p.x, p.y, 0}, {uv.x + us[xi] * uv.width, uv.y + vs[yi] * uv.height}, color};
    };
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1 && !fillCenter) continue;
            // Drops columns and rows without extent, such as a zero border or a middle that the
            // borders have used up. With the 15 and 5 above in a rect 20 wide, both inner cuts
            // fall at 0.75 and the middle column goes.
            if (xs[xi + 1] - xs[xi] <= 1e-6f || ys[yi + 1] - ys[yi] <= 1e-6f) continue;
            out.push_back(vertex(xi, yi));
            out.push_back(vertex(xi + 1, yi));
            out.push_back(vertex(xi + 1, yi + 1));
            out.push_back(vertex(xi, yi + 1));
        }
    }
}

std::vector<QuadVertex> imageQuads(const Image& image, const std::array<Vec2, 4>& corners, Vec2 rectSize, Color color,
                                   std::optional<Vec2> spriteSize) {
    const Rect uv = image.uvRect();
    std::vector<QuadVertex> out;
    // Nine-slicing needs both the sprite's size and a border. Without either, a sliced image goes
    // on below and is stretched like a plain one.
    if (image.type() == ImageType::Sliced && spriteSize && !image.border().empty()) {
        appendSlicedQuads(corners, rectSize, uv, *spriteSize, image.border(), image.pixelsPerUnitMultiplier(),
                          image.fillCenter(), color, out);
        return out;
    }
    // The part of the rect the sprite covers, as fractions of the rect.
    const auto [min, max] = aspectFit(rectSize, image.preserveAspect() ? spriteSize : std::nullopt);
    const Vec2 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
    // Structured bindings are captured by copy: clang before 16 (as in older Android NDKs) cannot capture them.
    auto place = [&, min = min, max = max](Vec2 f01) {
        // `f01` is a position in the sprite and `f` the same position in the rect. They differ
        // when the aspect is kept: with the sprite fitted between 0.25 and 0.75 across, `f01.x` =
        // 1 lands at 0.75 of the rect but still samples the right end of the uv rect. A fill
        // therefore cuts the sprite, not the margins around it.
        const Vec2 f{min.x + f01.x * (max.x - min.x), min.y + f01.y * (max.y - min.y)};
        const Vec2 p = origin + across * f.x + up * f.y;
        return QuadVertex{{p.x, p.y, 0}, {uv.x + f01.x * uv.width, uv.y + f01.y * uv.height}, color};
    };
    for (const Piece& piece : fillPieces(image)) {
        for (Vec2 f01 : piece) out.push_back(place(f01));
    }
    return out;
}

UiSystem* UiPass::uiFor(Vec2 size) {
    UiSystem* ui = UiSystem::of(renderer_.world());
    if (!ui) return nullptr;
    // The UI is laid out for the frame it is drawn into: the device's screen follows the target.
    if (Device* device = renderer_.world().service<Device>(); device && !(ui->screenSize() == size))
        device->setScreenSize(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    if (!ui->hasCustomDrawables())
        ui->setCustomDrawables([](const SceneObject& object) { return uiStandInPlayer(object) != nullptr; });
    return ui;
}

void UiPass::prepareFrame(Vec2 targetSize, std::vector<const Camera*>& drawnHere) {
    // Last frame's state goes first, so that a world without a UI system leaves nothing old to
    // draw.
    layerCameras_.clear();
    items_.clear();
    prepared_ = false;
    UiSystem* ui = uiFor(targetSize);
    if (!ui) return;
    items_ = ui->drawList();
    prepared_ = true;
    for (const UiLayer& layer : ui->layers()) {
        const Canvas* canvas = layer.canvas;
        // Other render modes have no view of their own to draw here, and a camera canvas without a
        // camera is treated like them.
        if (!canvas || canvas->renderMode() != CanvasRenderMode::Camera || !canvas->camera()) continue;
        const SceneObject& object = *canvas->camera();
        const Camera* camera = object.getComponent<Camera>();
        // A camera rendering into a texture, or one that is off, is not the canvas's to draw.
        if (!camera || !object.activeInHierarchy() || !camera->isActiveAndEnabled() || !camera->targetTexture().empty())
            continue;
        // A camera shared by two canvases is drawn once, before the lower one; one already claimed
        // in the list is left alone.
        if (std::find(drawnHere.begin(), drawnHere.end(), camera) != drawnHere.end()) continue;
        drawnHere.push_back(camera);
        // Filled in layer order, which render relies on when it walks this list beside the items.
        layerCameras_.emplace_back(canvas, camera);
    }
}

// Merges two ordered lists, the draw items and the canvas cameras, by advancing an index into
// each. Every turn of the loop draws a camera, a layer's run of items, or both, so the loop comes
// to an end.
void UiPass::render(RenderContext& context) {
    if (!prepared_) {
        // Drawn without prepareFrame (a renderer that does not call it): laid out now, cameras with the scene.
        UiSystem* ui = uiFor(context.targetSize());
        if (!ui) return;
        items_ = ui->drawList();
        layerCameras_.clear();
    }
    // A prepared list serves one render; the next call without prepareFrame lays the UI out
    // afresh.
    prepared_ = false;
    UiSystem* ui = UiSystem::of(renderer_.world());
    if (!ui) return;
    std::size_t next = 0;
    auto drawLayer = [&](const Canvas* layer) {
        // Takes the unbroken run of items that belong to this canvas; `next` stays at the first
        // item of the following layer.
        for (; next < items_.size() && items_[next].canvas == layer; ++next) {
            const UiDrawItem& item = items_[next];
            if (item.kind == GraphicKind::Custom) {
                batcher_.flush(context);
                context.setClipRect(item.clip);
                drawStandIn(context, item);
                context.setClipRect(std::nullopt);
            } else {
                drawItem(context, item);
            }
        }
        // Layers keep their order: what is collected for one is sent before the next begins.
        batcher_.flush(context);
    };
    std::size_t cameraIndex = 0;
    while (next < items_.size() || cameraIndex < layerCameras_.size()) {
        // A camera canvas's view comes before its widgets, after every layer below it (its own may have none).
        const Canvas* layer = next < items_.size() ? items_[next].canvas : nullptr;
        if (cameraIndex < layerCameras_.size()) {
            const auto& [canvas, camera] = layerCameras_[cameraIndex];
            // With layers A, B, C, where B has a camera but no widgets, A is found below B and is
            // drawn first. Next comes C, which is not below B, so B's view is drawn and then C.
            const bool before = !layer || canvas == layer || !layerBelow(layer, canvas, ui->layers());
            if (before) {
                context.drawCamera(*camera);
                ++cameraIndex;
                // Another canvas's view was drawn, so the next camera is checked before this layer
                // begins. When the view is the layer's own, its widgets follow at once.
                if (canvas != layer) continue;
            }
        }
        drawLayer(layer);
    }
    items_.clear();
    // Comes after the last flush, when the text laid out for this frame has been sent.
    runs_.prune();
}

// Shadows go first so that they lie beneath the graphic. An exception is logged and ends this item
// alone; the rest of the list is still drawn.
void UiPass::drawItem(RenderContext& context, const UiDrawItem& item) {
    try {
        for (const Shadow* shadow : item.shadows) drawShadow(context, item, *shadow);
        if (item.image) {
            drawImage(item);
        } else if (item.rawImage) {
            drawRawImage(context, item);
        } else if (item.text) {
            drawText(context, item);
        }
    } catch (const std::exception& e) {
        log::error("ui pass: '{}' not drawn: {}", item.object ? item.object->path() : std::string("?"), e.what());
    }
}

void UiPass::drawStandIn(RenderContext& context, const UiDrawItem& item) {
    try {
        const SkeletonPlayer* found = uiStandInPlayer(*item.object);
        if (!found) return;
        const SkeletonPlayer& player = *found;
        const Affine2& toScreen = item.toScreen;
        const Color color = item.color;
        // The rect shrunk about its centre by the animation's pulse.
        const float pulse = standInPulse(player);
        // Scaling the half size keeps the centre in place: at a pulse of 0.9 a rect 200 wide
        // becomes 180, with 10 free on either side.
        const Vec2 centre = item.localRect.center(), half = item.localRect.size() * (0.5f * pulse);
        const Rect rect{centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2};
        if (rect.width <= 0 || rect.height <= 0) return;

        const std::string& sprite = player.skinSprite();
        if (!sprite.empty()) {
            const auto [min, max] = aspectFit(rect.size(), renderer_.textureSize(sprite));
            const auto corners = mapCorners(toScreen, rect);
            const Vec2 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
            auto at = [&, min = min, max = max](float u, float v, Vec2 uv) {
                // u and v run over the fitted part of the rect, not the whole of it, so the sprite
                // keeps its proportions.
                const Vec2 p = origin + across * (min.x + u * (max.x - min.x)) + up * (min.y + v * (max.y - min.y));
                return QuadVertex{{p.x, p.y, 0}, uv, color};
            };
            const QuadVertex quad[4] = {at(0, 0, {0, 0}), at(1, 0, {1, 0}), at(1, 1, {1, 1}), at(0, 1, {0, 1})};
            context.drawQuads(quad, sprite);
            return;
        }

        FontAtlas* fonts = context.fonts();
        const std::string& label = player.skinLabel();
        if (!fonts || label.empty()) return;
        // The font size that makes the label fill the rect (text sizes scale with the font size).
        constexpr float kProbeSize = 100.0f;
        // One measurement at a known size gives the final size by proportion. A label measuring
        // 400 x 100 in a rect of 200 x 100 gets the smaller of 180 / 400 and 80 / 100, so its font
        // size is 45.
        const Vec2 probe = fonts->measure(label, kProbeSize);
        if (probe.x <= 0 || probe.y <= 0) return;
        TextStyle style;
        style.fontSize =
            kProbeSize * std::min(rect.width * kLabelFillWidth / probe.x, rect.height * kLabelFillHeight / probe.y);
        style.color = color;
        style.alignment = {0.5f, 0.5f};
        // At least one pixel, even when the scale rounds down to nothing.
        style.rasterSize = std::max(1, static_cast<int>(std::lround(style.fontSize * toScreen.uniformScale())));
        const TextRun& run = runs_.run(&player, *fonts, label, style, rect.size());
        // The run is laid out from the rect's lower corner, so that corner is moved to the origin
        // before the screen transform applies.
        context.drawText(run, matrixOf(toScreen * Affine2::translation(rect.min())));
    } catch (const std::exception& e) {
        log::error("ui pass: skeleton of '{}' not drawn: {}", item.object->path(), e.what());
    }
}

void UiPass::drawImage(const UiDrawItem& item) {
    const Image& image = *item.image;
    std::optional<Vec2> spriteSize;
    // The sprite's size is looked up only for images whose layout depends on it.
    const bool sized = image.preserveAspect() || (image.type() == ImageType::Sliced && !image.border().empty());
    if (sized && !image.sprite().empty()) spriteSize = image.nativeSize();
    const auto quads = imageQuads(image, item.corners, item.localRect.size(), item.color, spriteSize);
    batcher_.addQuads(quads, image.sprite(), BlendMode::Alpha, item.clip);
}

void UiPass::drawRawImage(RenderContext& context, const UiDrawItem& item) {
    const RawImage& raw = *item.rawImage;
    const Rect uv = raw.uvRect();
    const bool premultiplied = context.premultipliedTexture(raw.texture());
    Color color = item.color;
    // Premultiplied blending does not apply alpha to the source colour, so the tint has to carry
    // its own: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    if (premultiplied) color = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    const auto& c = item.corners;
    // Corners 0, 3, 2, 1 turn the bottom-left, top-left order of the item into the bottom-left,
    // bottom-right order of a quad.
    const QuadVertex quad[4] = {{{c[0].x, c[0].y, 0}, {uv.x, uv.y}, color},
                                {{c[3].x, c[3].y, 0}, {uv.xMax(), uv.y}, color},
                                {{c[2].x, c[2].y, 0}, {uv.xMax(), uv.yMax()}, color},
                                {{c[1].x, c[1].y, 0}, {uv.x, uv.yMax()}, color}};
    batcher_.addQuads(quad, raw.texture(), premultiplied ? BlendMode::Premultiplied : BlendMode::Alpha, item.clip);
}

// Gives null when there is no font atlas, no text or no positive font size. Owners differ between
// a text and its shadows, so the shadow's version without colour tags does not displace the text's
// own layout.
const TextRun* UiPass::textRun(RenderContext& context, const UiDrawItem& item, const void* owner, bool oneColor) {
    const Text& text = *item.text;
    FontAtlas* fonts = context.fonts();
    if (!fonts || text.text().empty() || item.fontSize <= 0) return nullptr;
    TextStyle style;
    style.fontSize = static_cast<float>(item.fontSize);
    style.alignment = alignmentAnchor(text.alignment());
    style.richText = text.richText();
    // A width of 0 stands for no wrapping.
    style.wrapWidth = text.wrap() ? std::max(item.localRect.width, 0.0f) : 0.0f;
    style.lineSpacing = text.lineSpacing();
    // Rasterised at the size the glyphs take on screen, so that they come out crisp.
    style.rasterSize = std::max(1, static_cast<int>(std::lround(style.fontSize * item.pixelsPerUnit)));
    // Laid out in white and tinted, so that a colour or fade tween does not lay the text out again.
    const std::string shown = oneColor && style.richText ? stripColorTags(text.text()) : text.text();
    return &runs_.run(owner, *fonts, shown, style, item.localRect.size());
}

void UiPass::drawText(RenderContext& context, const UiDrawItem& item) {
    const TextRun* run = textRun(context, item, item.text, false);
    if (!run) return;
    const Mat4 transform = matrixOf(item.toScreen * Affine2::translation(item.localRect.min()));
    batcher_.addText(*run, transform, item.color, item.clip);
}

// Works in two ways: a shadow with a sprite draws that sprite once over a grown rect, and one
// without redraws the item's own shape, shifted and in the shadow's colour.
void UiPass::drawShadow(RenderContext& context, const UiDrawItem& item, const Shadow& shadow) {
    Color color = shadow.color;
    // Ties the shadow to the item's opacity, so the two fade together.
    color.a *= item.color.a;
    if (color.a <= 0.0f) return;
    if (!shadow.sprite.empty()) {
        const Rect r = item.localRect;
        // The spread is added on both sides and the offset moves the result: a rect 100 wide at 0,
        // with spread 4 and offset 2, becomes 108 wide at -2.
        const Rect grown{r.x - shadow.spread + shadow.offset.x, r.y - shadow.spread + shadow.offset.y,
                         r.width + 2 * shadow.spread, r.height + 2 * shadow.spread};
        const auto corners = mapCorners(item.toScreen, grown);
        scratch_.clear();
        const auto pixels = renderer_.textureSize(shadow.sprite);
        if (pixels && !shadow.border.empty()) {
            appendSlicedQuads(corners, grown.size(), {0, 0, 1, 1}, *pixels, shadow.border,
                              shadow.pixelsPerUnitMultiplier, true, color, scratch_);
        } else {
            for (const Piece& piece : {uvRect({0, 0}, {1, 1})}) {
                for (Vec2 uv : piece) {
                    // The piece covers the whole square, so its uv doubles as the fraction of the
                    // rect.
                    const Vec2 p = corners[0] + (corners[3] - corners[0]) * uv.x + (corners[1] - corners[0]) * uv.y;
                    scratch_.push_back({{p.x, p.y, 0}, uv, color});
                }
            }
        }
        batcher_.addQuads(scratch_, shadow.sprite, BlendMode::Alpha, item.clip);
        return;
    }
    const Vec2 o = shadow.offset;
    std::vector<Vec2> offsets{o};
    // An outline is four copies, one per diagonal: an offset of (1, -1) gives (1, -1), (1, 1),
    // (-1, -1) and (-1, 1).
    if (shadow.outline()) offsets = {o, {o.x, -o.y}, {-o.x, o.y}, {-o.x, -o.y}};
    for (Vec2 offset : offsets) {
        // Applied before the screen transform, so the offset is in the item's local units and
        // scales and turns with it.
        const Affine2 moved = item.toScreen * Affine2::translation(offset);
        if (item.text) {
            // The owner is the same for the four copies of an outline, as they share one layout
            // and differ only in transform.
            const TextRun* run = textRun(context, item, &shadow, true);
            if (!run) return;
            batcher_.addText(*run, matrixOf(moved * Affine2::translation(item.localRect.min())), color, item.clip);
        } else if (item.image) {
            const Image& image = *item.image;
            std::optional<Vec2> spriteSize;
            if (!image.sprite().empty()) spriteSize = image.nativeSize();
            const auto quads =
                imageQuads(image, mapCorners(moved, item.localRect), item.localRect.size(), color,
                           image.type() == ImageType::Sliced || image.preserveAspect() ? spriteSize : std::nullopt);
            batcher_.addQuads(quads, image.sprite(), BlendMode::Alpha, item.clip);
        } else {
            // What is neither text nor image casts the shape of its rect, without its own texture.
            const auto c = mapCorners(moved, item.localRect);
            const QuadVertex quad[4] = {{{c[0].x, c[0].y, 0}, {0, 0}, color},
                                        {{c[3].x, c[3].y, 0}, {1, 0}, color},
                                        {{c[2].x, c[2].y, 0}, {1, 1}, color},
                                        {{c[1].x, c[1].y, 0}, {0, 1}, color}};
            batcher_.addQuads(quad, {}, BlendMode::Alpha, item.clip);
        }
    }
}

} // namespace platform
