#include "platform/image/image_decode.hpp"

#include "platform/core/log.hpp"

#include <stb/stb_image.h>

#include <limits>
#include <memory>

namespace platform {

std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, int maxSide) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        log::warn("image: {} bytes is not a picture", bytes.size());
        return std::nullopt;
    }
    int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        log::warn("image: not a picture ({})", stbi_failure_reason());
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        log::warn("image: {}x{} refused (at most {} on a side)", width, height, maxSide);
        return std::nullopt;
    }
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        log::warn("image: could not decode ({})", stbi_failure_reason());
        return std::nullopt;
    }
    DecodedImage image;
    image.width = width;
    image.height = height;
    std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

} // namespace platform
