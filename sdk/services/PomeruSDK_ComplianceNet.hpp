// The compliance overlays' traffic: the verification query and check at the service base URL, the privacy text and
// the agreement pages at the document base URL. One place, so the overlays need not know which client carries it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image/image_decode.hpp"

namespace platform {
class World;
}

namespace pomeru::compliance_net {

using Answer = std::function<void(bool isErr, std::string text)>;
using Picture = std::function<void(std::optional<platform::DecodedImage> image)>;

// The service base URL and the document base URL (scheme and host, no trailing "/"); empty when not deployed.
std::string serviceBaseUrl();
std::string documentBaseUrl();

// Sets the two addresses (tests, local play).
void setBaseUrls(std::string service, std::string document);

// GET of an absolute URL with the service's common headers.
void get(platform::World& world, std::string url, Answer done);
// POST of the table as one JSON object of strings, with the common headers.
void post(platform::World& world, std::string url, std::map<std::string, std::string> body, Answer done);
// A document: GET without any common header (nothing about the install reaches the document store).
void getDocument(platform::World& world, std::string url, Answer done);
// A picture, downloaded without headers and decoded.
void downloadImage(platform::World& world, std::string url, Picture done);

// Query-string escaping: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string escapeQuery(std::string_view text);

} // namespace pomeru::compliance_net
