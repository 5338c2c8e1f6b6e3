// RGBA pictures in memory: loading and saving PNG files, reading single pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    // Rows top to bottom, 4 bytes per pixel.
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Origin top-left (image rows); out-of-range coordinates give transparent black.
    Color32 pixel(int x, int y) const;
    // Origin bottom-left, as screen points are: the pixel that holds the point (x, y).
    Color32 pixelAtScreenPoint(float x, float y) const;
    // Turns the rows upside down (GL reads and uploads rows bottom to top).
    void flipRows();
};

// Image file extensions tried after the resource path itself.
inline constexpr std::string_view kImageExtensions[] = {"", ".png", ".jpg"};

// Decodes a PNG/JPEG file; std::nullopt with a warning when it cannot be read.
std::optional<Bitmap> loadBitmapFile(const std::filesystem::path& file);
// Writes the bitmap as a PNG; false with an error line when it cannot.
bool savePng(const Bitmap& bitmap, const std::filesystem::path& file);

} // namespace platform
