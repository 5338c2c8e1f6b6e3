#include "platform/net/http_client.hpp"

#include "loopback_server.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encodePng(int width, int height, int channels, const Bytes& pixels) {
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

const Bytes kRgbaPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4};

TEST(DownloadImageTest, PictureDecodedOtherAnswersGiveNothingWithAWarning) {
    test::LoopbackServer server;
    const Bytes png = encodePng(3, 2, 4, kRgbaPixels);
    server.route("GET", "/avatar.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    server.route("GET", "/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html>sorry</html>", "image/png"); // a lying content type
    });
    HttpClient client;

    const std::pair<std::string, bool> cases[] = {
        {"/avatar.png", true},
        {"/page", false},
        {"/missing.png", false},
    };
    for (const auto& [path, isPicture] : cases) {
        log::clearRecent();
        std::optional<std::optional<DecodedImage>> result;
        client.downloadImage(server.url(path), [&](std::optional<DecodedImage> image) { result = std::move(image); });
        ASSERT_TRUE(test::pollUntil(client, [&] { return result.has_value(); })) << path;
        ASSERT_EQ(result->has_value(), isPicture) << path;
        bool warned = false;
        for (const auto& line : log::recent(16)) warned = warned || line.level == log::Level::Warning;
        EXPECT_EQ(warned, !isPicture) << path;
        if (isPicture) {
            EXPECT_EQ((*result)->width, 3);
            EXPECT_EQ((*result)->height, 2);
            EXPECT_EQ((*result)->rgba, kRgbaPixels);
        }
    }
}

} // namespace
} // namespace platform
