// Pictures encoded as PNG in memory, for tests that decode or serve them.
#pragma once

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes encodePng(int width, int height, int channels, const Bytes& pixels) {
    Bytes png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width, height, channels, pixels.data(), width * channels);
    return png;
}

// Six RGBA pixels (a 3 x 2 or 2 x 3 picture) with distinct colours and alphas.
inline const Bytes kRgbaPixels = {255, 0,  0,  255, 0,  255, 0,  128, 0, 0, 255, 0,
                                  10,  20, 30, 40,  50, 60,  70, 80,  1, 2, 3,   4};

} // namespace testing_support
