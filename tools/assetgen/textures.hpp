// Texture recipes read from data: text labels and atlases of text cells, rendered to images.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.hpp"
#include "tools/assetgen/result.hpp"
#include "tools/assetgen/text.hpp"

namespace platform::assetgen {

enum class TextureKind { Text, Atlas };

struct TextureRecipe {
    // Resource path without extension, e.g. "Zintar/Textures/logo".
    std::string path;
    TextureKind kind = TextureKind::Text;
    // Text: the image size and its text.
    int width = 256;
    int height = 64;
    std::string text;
    // Atlas: the grid and one text per cell, given as "texts" or as the first "ladder" numbers.
    AtlasLayout layout;
    std::vector<std::string> texts;
    TextStyle style;
    Rgba background{};
};

Result<TextureRecipe> parseTextureRecipe(const nlohmann::json& entry, const std::string& where);
// The whole textures file: {"textures": [...]}, paths unique.
Result<std::vector<TextureRecipe>> parseTextureList(std::string_view text, std::string_view fileName);
Result<Image> renderTexture(Font& font, const TextureRecipe& recipe);

} // namespace platform::assetgen
