#include "platform/render/ui_pass.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/skeleton_player.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/skeleton_stand_in.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace platform {
namespace {

constexpr float kDirectionEpsilon = 1e-6f;

// A piece of the image in its sprite's uv space: four corners in drawing order (a triangle repeats the third).
using Piece = std::array<Vec2, 4>;

Piece uvRect(Vec2 min, Vec2 max) {
    return {Vec2{min.x, min.y}, Vec2{max.x, min.y}, Vec2{max.x, max.y}, Vec2{min.x, max.y}};
}

Vec2 direction(float degrees) {
    const float r = degrees * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Where the ray from `pivot` (inside or on the unit square) along `d` leaves the square.
Vec2 boundaryPoint(Vec2 pivot, Vec2 d) {
    auto along = [](float p, float v) {
        if (v > kDirectionEpsilon) return (1.0f - p) / v;
        if (v < -kDirectionEpsilon) return -p / v;
        return std::numeric_limits<float>::infinity();
    };
    const float t = std::min(along(pivot.x, d.x), along(pivot.y, d.y));
    return std::isfinite(t) ? pivot + d * t : pivot;
}

// A sector of the unit square seen from `pivot`, from `start` degrees sweeping `sweep` degrees (negative:
// clockwise). Between two corners the square's edge is straight, so one triangle per stretch covers it exactly.
std::vector<Piece> sector(Vec2 pivot, float start, float sweep) {
    const float sign = sweep < 0.0f ? -1.0f : 1.0f;
    const float extent = std::abs(sweep);
    std::vector<float> steps{0.0f, extent};
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = corner - pivot;
        if (d.sqrMagnitude() < 1e-8f) continue;
        float rel = sign * (std::atan2(d.y, d.x) * kRad2Deg - start);
        rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        if (rel > 1e-3f && rel < extent - 1e-3f) steps.push_back(rel);
    }
    std::sort(steps.begin(), steps.end());
    std::vector<Piece> out;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const Vec2 a = boundaryPoint(pivot, direction(start + sign * steps[i]));
        const Vec2 b = boundaryPoint(pivot, direction(start + sign * steps[i + 1]));
        out.push_back({pivot, a, b, b});
    }
    return out;
}

// Directions (degrees) of the edge normals by fill origin for 180° and 360° fills: bottom, left, top, right.
float edgeNormal(int origin) {
    constexpr float kNormals[] = {-90.0f, 180.0f, 90.0f, 0.0f};
    return kNormals[((origin % 4) + 4) % 4];
}

// Corners of a 90° fill by origin: bottom-left, top-left, top-right, bottom-right, with the direction away from
// the square's centre.
struct Corner {
    Vec2 point;
    float outward;
};
Corner fillCorner(int origin) {
    constexpr Corner kCorners[] = {{{0, 0}, 225.0f}, {{0, 1}, 135.0f}, {{1, 1}, 45.0f}, {{1, 0}, 315.0f}};
    return kCorners[((origin % 4) + 4) % 4];
}

std::vector<Piece> fillPieces(const Image& image) {
    const float amount = image.fillAmount();
    if (image.type() != ImageType::Filled || amount >= 1.0f) return {uvRect({0, 0}, {1, 1})};
    if (amount <= 0.0f) return {};
    const bool fromHigh = image.fillOrigin() % 2 == 1;
    const float cw = image.fillClockwise() ? -1.0f : 1.0f;
    switch (image.fillMethod()) {
    case FillMethod::Horizontal: return {fromHigh ? uvRect({1 - amount, 0}, {1, 1}) : uvRect({0, 0}, {amount, 1})};
    case FillMethod::Vertical: return {fromHigh ? uvRect({0, 1 - amount}, {1, 1}) : uvRect({0, 0}, {1, amount})};
    case FillMethod::Radial90: {
        const Corner c = fillCorner(image.fillOrigin());
        const float inward = c.outward + 180.0f;
        return sector(c.point, inward - cw * 45.0f, cw * 90.0f * amount);
    }
    case FillMethod::Radial180: {
        const float normal = edgeNormal(image.fillOrigin());
        const Vec2 pivot = Vec2{0.5f, 0.5f} + direction(normal) * 0.5f;
        return sector(pivot, normal + cw * 90.0f, cw * 180.0f * amount);
    }
    case FillMethod::Radial360: return sector({0.5f, 0.5f}, edgeNormal(image.fillOrigin()), cw * 360.0f * amount);
    }
    return {};
}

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

std::vector<QuadVertex> imageQuads(const Image& image, const std::array<Vec2, 4>& corners, Vec2 rectSize, Color color,
                                   std::optional<Vec2> spriteSize) {
    // The part of the rect the sprite covers, as fractions of the rect.
    const auto [min, max] = aspectFit(rectSize, image.preserveAspect() ? spriteSize : std::nullopt);
    const Vec2 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
    // Structured bindings are captured by copy: clang before 16 (as in older Android NDKs) cannot capture them.
    auto place = [&, min = min, max = max](Vec2 uv) {
        const Vec2 f{min.x + uv.x * (max.x - min.x), min.y + uv.y * (max.y - min.y)};
        const Vec2 p = origin + across * f.x + up * f.y;
        return QuadVertex{{p.x, p.y, 0}, uv, color};
    };
    std::vector<QuadVertex> out;
    for (const Piece& piece : fillPieces(image)) {
        for (Vec2 uv : piece) out.push_back(place(uv));
    }
    return out;
}

void UiPass::render(RenderContext& context) {
    UiSystem* ui = UiSystem::of(renderer_.world());
    if (!ui) return;
    // The UI is laid out for the frame it is drawn into: the device's screen follows the target.
    const Vec2 size = context.targetSize();
    if (Device* device = renderer_.world().service<Device>(); device && !(ui->screenSize() == size))
        device->setScreenSize(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    if (!ui->hasCustomDrawables())
        ui->setCustomDrawables([](const SceneObject& object) { return uiStandInPlayer(object) != nullptr; });
    for (const UiDrawItem& item : ui->drawList()) {
        if (item.kind == GraphicKind::Custom) {
            drawStandIn(context, item);
        } else {
            drawItem(context, item);
        }
    }
    runs_.prune();
}

void UiPass::drawItem(RenderContext& context, const UiDrawItem& item) {
    try {
        if (item.image) {
            drawImage(context, item);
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
        const Vec2 centre = item.localRect.center(), half = item.localRect.size() * (0.5f * pulse);
        const Rect rect{centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2};
        if (rect.width <= 0 || rect.height <= 0) return;

        const std::string& sprite = player.skinSprite();
        if (!sprite.empty()) {
            const auto [min, max] = aspectFit(rect.size(), renderer_.textureSize(sprite));
            const auto corners = mapCorners(toScreen, rect);
            const Vec2 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
            auto at = [&, min = min, max = max](float u, float v, Vec2 uv) {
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
        const Vec2 probe = fonts->measure(label, kProbeSize);
        if (probe.x <= 0 || probe.y <= 0) return;
        TextStyle style;
        style.fontSize =
            kProbeSize * std::min(rect.width * kLabelFillWidth / probe.x, rect.height * kLabelFillHeight / probe.y);
        style.color = color;
        style.alignment = {0.5f, 0.5f};
        style.rasterSize = std::max(1, static_cast<int>(std::lround(style.fontSize * toScreen.uniformScale())));
        const TextRun& run = runs_.run(&player, *fonts, label, style, rect.size());
        context.drawText(run, matrixOf(toScreen * Affine2::translation(rect.min())));
    } catch (const std::exception& e) {
        log::error("ui pass: skeleton of '{}' not drawn: {}", item.object->path(), e.what());
    }
}

void UiPass::drawImage(RenderContext& context, const UiDrawItem& item) {
    const Image& image = *item.image;
    std::optional<Vec2> spriteSize;
    if (image.preserveAspect() && !image.sprite().empty()) spriteSize = image.nativeSize();
    const auto quads = imageQuads(image, item.corners, item.localRect.size(), item.color, spriteSize);
    if (!quads.empty()) context.drawQuads(quads, image.sprite());
}

void UiPass::drawText(RenderContext& context, const UiDrawItem& item) {
    const Text& text = *item.text;
    FontAtlas* fonts = context.fonts();
    if (!fonts || text.text().empty() || item.fontSize <= 0) return;
    TextStyle style;
    style.fontSize = static_cast<float>(item.fontSize);
    style.color = item.color;
    style.alignment = alignmentAnchor(text.alignment());
    style.wrapWidth = text.wrap() ? std::max(item.localRect.width, 0.0f) : 0.0f;
    style.lineSpacing = text.lineSpacing();
    // Rasterised at the size the glyphs take on screen, so that they come out crisp.
    style.rasterSize = std::max(1, static_cast<int>(std::lround(style.fontSize * item.pixelsPerUnit)));
    const Vec2 box = item.localRect.size();

    const TextRun& run = runs_.run(&text, *fonts, text.text(), style, box);
    const Mat4 transform = matrixOf(item.toScreen * Affine2::translation(item.localRect.min()));
    context.drawText(run, transform);
}

} // namespace platform
