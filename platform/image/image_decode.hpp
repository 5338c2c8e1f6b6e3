// Decoding of pictures (PNG, JPEG and the other formats stb_image reads) into RGBA bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    // Rows top to bottom, 4 bytes per pixel.
    std::vector<std::uint8_t> rgba;
};

// Larger pictures are refused before any pixel memory is taken.
inline constexpr int kMaxImageSide = 8192;

// std::nullopt, with a warning, for data that is not a picture or is larger than `maxSide` on either side.
std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, int maxSide = kMaxImageSide);

} // namespace platform
