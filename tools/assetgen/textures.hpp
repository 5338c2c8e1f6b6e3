// Texture recipes read from data: text labels, atlases of text cells, rounded frames and drawn icons, rendered to
// images.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.hpp"
#include "tools/assetgen/result.hpp"
#include "tools/assetgen/text.hpp"

namespace platform::assetgen {

enum class TextureKind { Text, Atlas, Frame, Icon };

// A rounded rect filling the image (less `blur` on every side), for sliced UI sprites: panels, buttons, badges and
// their soft shadows.
struct FrameStyle {
    int radius = 16;
    Rgba fill{255, 255, 255, 255};
    // A border of this width inside the edge.
    int borderWidth = 0;
    Rgba borderColor{0, 0, 0, 255};
    // Soft edge: the shape's alpha falls off over this many pixels on each side of its edge (a shadow sprite).
    int blur = 0;
    // A band of this colour laid over the bottom `shadeHeight` pixels inside the border (a button's lower lip).
    int shadeHeight = 0;
    Rgba shadeColor{0, 0, 0, 0};
};

struct TextureRecipe {
    // Resource path without extension, e.g. "Zintar/Textures/logo".
    std::string path;
    TextureKind kind = TextureKind::Text;
    // Text and icon: the image size; text: its text.
    int width = 256;
    int height = 64;
    std::string text;
    // Icon: which picture (see iconNames) and, for the shop's pictures, the colour of a round plate under it.
    std::string icon;
    std::optional<Rgba> plate;
    // Atlas: the grid and one text per cell, given as "texts", as the first "ladder" numbers, or read from the
    // list `ladderKey` of the JSON file `ladderFile` (beside the textures file) by resolveTextSources.
    AtlasLayout layout;
    std::vector<std::string> texts;
    std::string ladderFile;
    std::string ladderKey;
    // Atlas series: with "pages": N the path holds "{page}", which becomes 1..N; page p holds the texts from
    // (p - 1) x cells on, later cells and pages stay transparent. 0: a single atlas.
    int pages = 0;
    TextStyle style;
    Rgba background{};
    // Frame: the image size (`width`, `height`) and its shape.
    FrameStyle frame;
    // Text: a rounded plate drawn under it ("underlay"), and a caption in its own style along the lower
    // `captionShare` percent of the picture ("caption": {"text", "size", "color", "share"}).
    std::optional<FrameStyle> underlay;
    std::string caption;
    TextStyle captionStyle;
    int captionShare = 30;
};

Result<TextureRecipe> parseTextureRecipe(const nlohmann::json& entry, const std::string& where);
// The whole textures file: {"textures": [...]}, paths unique.
Result<std::vector<TextureRecipe>> parseTextureList(std::string_view text, std::string_view fileName);
// Reads the texts of atlases that take them from a data file (paths relative to `baseDir`) and expands atlas
// series into one recipe per page; other recipes pass through unchanged.
Result<std::vector<TextureRecipe>> resolveTextSources(std::vector<TextureRecipe> recipes,
                                                      const std::filesystem::path& baseDir);
Result<Image> renderTexture(Font& font, const TextureRecipe& recipe);
// The frame alone, anti-aliased by its distance to the rounded edge (no font needed).
Image renderFrame(int width, int height, const FrameStyle& frame);

} // namespace platform::assetgen
