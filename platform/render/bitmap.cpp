/*
 * Reads, flips, loads and saves pictures held as one byte vector. Loading goes from file bytes
 * through decodeImage to a Bitmap, and saving hands the same layout to stb. Both report failure by
 * return value and a log line, so a caller must test the result.
 */
#include "platform/render/bitmap.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.hpp"
#include "platform/image/image_decode.hpp"

// The program's stb_image implementation lives in the image module; this file owns the writer's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace platform {

Color32 Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying, so a large picture's offset does not overflow int. The vector
    // must hold width * height * 4 bytes, which is not checked here.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Color32 Bitmap::pixelAtScreenPoint(float x, float y) const {
    // Floor, not a plain cast: -0.5 must become -1 and count as outside, where a cast would give
    // column 0.
    const int column = static_cast<int>(std::floor(x));
    const int rowFromBottom = static_cast<int>(std::floor(y));
    return pixel(column, height - 1 - rowFromBottom);
}

void Bitmap::flipRows() {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The rows meet in the middle: with height 5, rows 0/4 and 1/3 swap and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         rgba.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
}

std::optional<Bitmap> loadBitmapFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::warn("image '{}' cannot be opened", file.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto decoded = decodeImage(bytes);
    if (!decoded) {
        log::warn("image '{}' cannot be decoded", file.string());
        return std::nullopt;
    }
    return Bitmap{decoded->width, decoded->height, std::move(decoded->rgba)};
}

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    // stb reads height * stride bytes from a raw pointer, so a short vector has to be turned away
    // first.
    if (bitmap.empty() ||
        bitmap.rgba.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4) {
        log::error("screenshot '{}': nothing to write", file.string());
        return false;
    }
    std::error_code ec;
    // A failure to create the folder is not reported here; the write below then fails and logs it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (stbi_write_png(file.c_str(), bitmap.width, bitmap.height, 4, bitmap.rgba.data(), bitmap.width * 4) == 0) {
        log::error("image '{}' cannot be written", file.string());
        return false;
    }
    return true;
}

} // namespace platform
