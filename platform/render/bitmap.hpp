// RGBA pictures in memory: loading images by resource path, saving PNG files, reading single pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class Resources;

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

// The file of an image resource, or std::nullopt.
std::optional<std::filesystem::path> locateImage(const Resources& resources, std::string_view resourcePath);
// Decodes a PNG/JPEG file; std::nullopt with a warning when it cannot be read.
std::optional<Bitmap> loadBitmapFile(const std::filesystem::path& file);
// Width and height of an image file without decoding it.
std::optional<Vec2> imageFileSize(const std::filesystem::path& file);
// Writes the bitmap as a PNG; false with an error line when it cannot.
bool savePng(const Bitmap& bitmap, const std::filesystem::path& file);

} // namespace platform
