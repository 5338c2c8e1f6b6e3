#include "platform/image/image_decode.hpp"

#include <gtest/gtest.h>

#include "support/png_encode.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

using testing_support::Bytes;
using testing_support::encodePng;
using testing_support::kRgbaPixels;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(DecodeImageTest, DecodesToRgbaAndRefusesWhatIsNotAPicture) {
    const Bytes rgbaPng = encodePng(3, 2, 4, kRgbaPixels);
    const Bytes grayPng = encodePng(3, 1, 1, {0, 128, 255});
    const Bytes truncated(rgbaPng.begin(), rgbaPng.begin() + static_cast<std::ptrdiff_t>(rgbaPng.size() / 2));
    struct Case {
        const char* name;
        Bytes data;
        int maxSide;
        std::optional<DecodedImage> expected;
    };
    const Case cases[] = {
        {"rgba png", rgbaPng, kMaxImageSide, DecodedImage{3, 2, kRgbaPixels}},
        {"gray png gets four channels", grayPng, kMaxImageSide,
         DecodedImage{3, 1, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}}},
        {"at the side limit", grayPng, 3, DecodedImage{3, 1, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}}},
        {"over the side limit", rgbaPng, 2, std::nullopt},
        {"truncated png", truncated, kMaxImageSide, std::nullopt},
        {"png signature only", Bytes(rgbaPng.begin(), rgbaPng.begin() + 8), kMaxImageSide, std::nullopt},
        {"empty", {}, kMaxImageSide, std::nullopt},
        {"text", bytesOf("{\"error\":\"not found\"}"), kMaxImageSide, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<DecodedImage> image = decodeImage(c.data, c.maxSide);
        ASSERT_EQ(image.has_value(), c.expected.has_value()) << c.name;
        if (!image) continue;
        EXPECT_EQ(image->width, c.expected->width) << c.name;
        EXPECT_EQ(image->height, c.expected->height) << c.name;
        EXPECT_EQ(image->rgba, c.expected->rgba) << c.name;
    }
}

} // namespace
} // namespace platform
