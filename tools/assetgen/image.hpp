// RGBA images, alpha blending and PNG encoding.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Straight (not premultiplied) alpha, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba colour);
    // Lays `colour` over the pixel with `coverage` in [0, 1] scaling its alpha; outside pixels are ignored.
    void blend(int x, int y, Rgba colour, float coverage);
    void fill(const PixelRect& rect, Rgba colour);
    // Whether any pixel of `rect` has non-zero alpha.
    bool anyOpaque(const PixelRect& rect) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// The same image always gives the same bytes; empty when it cannot be encoded.
std::vector<std::uint8_t> encodePng(const Image& image);

} // namespace platform::assetgen
