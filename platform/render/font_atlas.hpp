// Text with FreeType: glyphs rasterised on demand into one coverage atlas, line breaking, measuring and layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

struct TextStyle {
    // Em size in the units of the layout: pixels for screen text, world units for text in the scene.
    float fontSize = 24.0f;
    Color color = Color::white();
    // Placement in the box: x 0 left .. 1 right, y 0 bottom .. 1 top ({0, 1} is upper-left).
    Vec2 alignment{0.0f, 1.0f};
    // Lines longer than this break at spaces or between CJK characters; 0 leaves lines whole.
    float wrapWidth = 0.0f;
    // Multiplies the font's line height.
    float lineSpacing = 1.0f;
    // Pixel size glyphs are rasterised at; 0 takes the rounded font size (crisp screen text).
    int rasterSize = 0;
    // Reads colour and size tags in the text (see rich_text.hpp): sized spans are rasterised in proportion and
    // lines are as tall as their largest glyphs.
    bool richText = false;

    bool operator==(const TextStyle&) const = default;
};

// One glyph of a laid-out text: its quad in layout units (y up) and its cell in the atlas (pixels, rows top down).
struct GlyphQuad {
    Vec2 min;
    Vec2 max;
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
    // A colour tag's colour: drawn in it (its alpha times the run's and the tint's) rather than in the run's colour.
    bool ownColor = false;
    Color color = Color::white();
};

struct TextRun {
    std::vector<GlyphQuad> glyphs;
    std::vector<float> lineWidths;
    // Width of the longest line and height of the block of lines, in layout units.
    Vec2 size;
    Color color = Color::white();
    // The atlas generation the atlas cells belong to; a run from an older generation must be laid out again.
    std::uint64_t atlasGeneration = 0;
};

class FontAtlas {
public:
    // nullptr, with an error line, when the font file cannot be read.
    static std::unique_ptr<FontAtlas> open(const std::filesystem::path& fontFile, int faceIndex = 0);
    // The bundled system font with Chinese and Latin glyphs.
    static std::filesystem::path defaultFontFile();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Lays out `text` (UTF-8, '\n' starts a line) in a box of `boxSize` with its bottom-left corner at the
    // origin. A zero box places the text around the origin by its alignment (centred: centred on the origin).
    TextRun layout(std::string_view text, const TextStyle& style, Vec2 boxSize = {0, 0});
    // Size of the longest line and of the block, as `layout` would place them.
    Vec2 measure(std::string_view text, float fontSize, float wrapWidth = 0.0f, float lineSpacing = 1.0f);
    // The same for text with colour and size tags (as a rich text style lays it out).
    Vec2 measureRich(std::string_view markup, float fontSize, float wrapWidth = 0.0f, float lineSpacing = 1.0f);
    // Width of one line (no wrapping, newlines ignored).
    float lineWidth(std::string_view line, float fontSize);
    float lineHeight(float fontSize, float lineSpacing = 1.0f);

    // Coverage, one byte per pixel, size x size, rows top to bottom.
    int atlasSize() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows changed since the last `clearDirty` as [first, last); empty when nothing changed.
    std::pair<int, int> dirtyRows() const { return {dirtyFirst_, dirtyLast_}; }
    void clearDirty();
    // Grows when the atlas is emptied and laid-out runs become stale.
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

    // Empties the atlas when it ran out of room; called between frames so that a frame's runs stay valid.
    void beginFrame();

private:
    struct Glyph {
        float advance = 0;
        float bearingX = 0, bearingY = 0;
        int width = 0, height = 0;
        bool placed = false;
        int atlasX = 0, atlasY = 0;
    };
    struct Metrics {
        float ascender = 0, descender = 0, height = 0;
    };
    struct Line {
        std::size_t begin = 0, end = 0;
        float width = 0;
    };

    FontAtlas() = default;
    static int rasterSizeFor(float fontSize, int requested);
    Glyph* glyph(char32_t codePoint, int rasterSize, bool needBitmap);
    bool place(Glyph& glyph, const std::uint8_t* bitmap, int pitch);
    const Metrics& metrics(int rasterSize);
    bool selectSize(int rasterSize);
    std::vector<Line> breakLines(const std::vector<char32_t>& text, int rasterSize, float scale, float wrapWidth);
    std::vector<Line> breakLines(const std::vector<char32_t>& text, const std::function<float(std::size_t)>& advance,
                                 float wrapWidth);
    // Tagged text: placed glyphs (with bitmaps) into `run` when it is given, else only measured.
    Vec2 layoutMarkup(std::string_view markup, const TextStyle& style, Vec2 boxSize, TextRun* run);
    void markDirty(int first, int last);
    void grow(int newSize);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int currentSize_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    int size_ = 512;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    std::uint64_t generation_ = 1;
};

} // namespace platform
