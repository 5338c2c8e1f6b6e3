/*
 * Serves a generated PNG, an HTML body labelled as PNG and a path without a route from a loopback
 * server, then downloads each through one HttpClient. The callback stores its answer in a nested
 * optional, which pollUntil watches while it drives the client on the test's own thread. The
 * recent log is emptied before each download, so a warning found afterwards belongs to that case.
 */
#include "platform/net/http_client.hpp"

#include "loopback_server.hpp"
#include "platform/core/log.hpp"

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
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a picture. A failed download thus still ends the wait, with a filled outer and an empty
        // inner value.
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
