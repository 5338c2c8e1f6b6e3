// Pictures drawn from shapes: the props' icons (ball, magnet, horn, bomb), the coin, the reward screens' pictures
// (light rays, a glow, chests closed and open, the video mark, the level star, the multiplier dial and its pointer),
// and plain UI sprites (a rounded tile and a round badge) that the UI tints.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.hpp"
#include "tools/assetgen/result.hpp"

namespace platform::assetgen {

// The icons this file draws, by name.
const std::vector<std::string_view>& iconNames();

// Draws icon `name` filling a `width` x `height` picture (kept square in its middle) on a transparent ground, or on a
// round plate of `plate` colour (the shop's pictures). Fails for an unknown name.
Result<Image> drawIcon(std::string_view name, int width, int height, std::optional<Rgba> plate = std::nullopt);

} // namespace platform::assetgen
