// The PNG encoder lives in this file alone, built from the single-file library.
#include "tools/assetgen/image.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::assetgen {

namespace {

// The encoder's output callback. `context` is the vector that encodePng passes in, and adding at
// its end keeps the bytes in order however many calls deliver them.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    // An empty result stands for "no PNG", both here and when the encoder fails below.
    if (image.width() <= 0 || image.height() <= 0) return out;
    // Four bytes per pixel with no gap between rows, so an image 16 wide has a stride of 64.
    if (!stbi_write_png_to_func(append, &out, image.width(), image.height(), 4, image.bytes().data(),
                                image.width() * 4))
        out.clear();
    return out;
}

} // namespace platform::assetgen
