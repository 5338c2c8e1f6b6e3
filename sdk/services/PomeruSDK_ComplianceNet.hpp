// The compliance overlays' traffic: the verification query and check through the service client (common headers),
// the privacy text and the agreement pages from the document store with no header of the install at all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image/image_decode.hpp"
#include "sdk/services/PomeruSDK_WebRequest.hpp"

namespace platform {
class World;
}

namespace pomeru::compliance_net {

using Answer = std::function<void(bool isErr, std::string text)>;
using Picture = std::function<void(std::optional<platform::DecodedImage> image)>;

// The deployment's service base URL and document base URL without a trailing "/"; empty when not deployed.
std::string serviceBaseUrl();
std::string documentBaseUrl();

// The deployment's two addresses (PomeruSDK_ConfigData), set at once (tests).
void setBaseUrls(std::string service, std::string document);

// GET of an absolute URL with the service's common headers.
void get(platform::World& world, std::string url, Answer done);
// POST of the table, in its order, as one JSON object of strings, with the common headers.
void post(platform::World& world, std::string url, PomeruSDK_FormData body, Answer done);
// A document: GET without any common header (nothing about the install reaches the document store).
void getDocument(platform::World& world, std::string url, Answer done);
// A picture, downloaded without headers and decoded.
void downloadImage(platform::World& world, std::string url, Picture done);

// Query-string escaping: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string escapeQuery(std::string_view text);

} // namespace pomeru::compliance_net
