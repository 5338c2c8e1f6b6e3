// Text drawn with a FreeType font into RGBA images: single labels and atlases of text cells.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/image.hpp"
#include "tools/assetgen/result.hpp"

namespace platform::assetgen {

struct TextStyle {
    int pixelSize = 48;
    Rgba color{255, 255, 255, 255};
    // Pixels of outline around each glyph; 0 draws none.
    int outlineWidth = 0;
    Rgba outlineColor{0, 0, 0, 255};
    // Space kept free inside the box on every side.
    int padding = 0;
    // Lowers the size until the text (and its outline) fits the box.
    bool shrinkToFit = true;
    // Fits and centres the drawn glyphs themselves rather than the font's line boxes: digits can then fill the box
    // (numbers on blocks), where line boxes leave room for accents and descenders they do not have.
    bool fitInk = false;
    // Atlas cells of four characters or more that end in letters ("128aq", "512K") put the letters on a second,
    // smaller line under the digits, so that the digits stay large.
    bool splitSuffix = false;
};

struct Mask;

struct TextExtent {
    int width = 0;
    int height = 0;
};

class Font {
public:
    // `faceIndex` picks a face inside a collection (.ttc).
    static Result<Font> load(const std::filesystem::path& file, int faceIndex = 0);
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // The text's ink-free layout box: widest line by the lines' total height.
    TextExtent measure(std::string_view text, int pixelSize);
    // Draws `text` ('\n' breaks lines) centred in `box`, clipped to it; returns the size it drew at.
    int draw(Image& image, std::string_view text, const PixelRect& box, const TextStyle& style);

private:
    struct State;
    explicit Font(std::unique_ptr<State> state);
    // The text's coverage at `size`, centred by its line boxes on a plane of `width` x `height`.
    Mask rasterize(std::string_view text, int size, int width, int height);
    int drawInk(Image& image, std::string_view text, const PixelRect& box, const TextStyle& style);
    std::unique_ptr<State> state_;
};

// A transparent image of the given size holding `text` centred.
Image renderText(Font& font, std::string_view text, int width, int height, const TextStyle& style);

struct AtlasLayout {
    int columns = 1;
    int rows = 1;
    int cellWidth = 64;
    int cellHeight = 64;
};

// Where the trailing letters of a ladder text of four characters or more begin ("128aq" -> 3), std::string::npos
// for shorter texts and texts without both digits and trailing letters.
std::size_t suffixAt(std::string_view text);

// Cell `index` counts left to right, then top to bottom.
PixelRect cellRect(const AtlasLayout& layout, int index);
// Text i goes into cell i; later cells stay transparent. More texts than cells is an error.
Result<Image> renderAtlas(Font& font, const AtlasLayout& layout, const std::vector<std::string>& texts,
                          const TextStyle& style);

// The game's number ladder: "2", "4", … "512", "1K", "2K", … "512K", "1M", …, `count` entries.
std::vector<std::string> numberLadder(int count);

} // namespace platform::assetgen
