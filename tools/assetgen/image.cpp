/*
 * Stores a picture as one buffer of r, g, b, a bytes, row after row, and paints into it. Reads
 * outside the picture give transparent black and writes there do nothing, so shapes may overhang
 * its edges. Blending reads a pixel, mixes it and writes it back through those same checked calls.
 */
#include "tools/assetgen/image.hpp"

#include <algorithm>
#include <cmath>

namespace platform::assetgen {

Image::Image(int width, int height, Rgba fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = fill.r;
        bytes_[i + 1] = fill.g;
        bytes_[i + 2] = fill.b;
        bytes_[i + 3] = fill.a;
    }
}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const auto* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    Rgba d = at(x, y);
    // Source-over on straight alpha: opaque white at coverage 0.5 over opaque black gives sa 0.5,
    // oa 1 and channels of 128; over a transparent pixel the channels stay 255 and alpha becomes
    // 128.
    float sa = std::min(coverage, 1.0f) * c.a / 255.0f;
    float da = d.a / 255.0f;
    float oa = sa + da * (1.0f - sa);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (oa <= 0.0f) return;
    auto mix = [&](std::uint8_t s, std::uint8_t dst) {
        float v = (s * sa + dst * da * (1.0f - sa)) / oa;
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255.0f))});
}

void Image::fill(const PixelRect& rect, Rgba colour) {
    // Clipped to the picture first: x -2 with width 5 paints columns 0 to 2.
    for (int y = std::max(0, rect.y); y < std::min(height_, rect.y + rect.height); ++y)
        for (int x = std::max(0, rect.x); x < std::min(width_, rect.x + rect.width); ++x) set(x, y, colour);
}

bool Image::anyOpaque(const PixelRect& rect) const {
    for (int y = std::max(0, rect.y); y < std::min(height_, rect.y + rect.height); ++y)
        for (int x = std::max(0, rect.x); x < std::min(width_, rect.x + rect.width); ++x)
            if (at(x, y).a != 0) return true;
    return false;
}

} // namespace platform::assetgen
