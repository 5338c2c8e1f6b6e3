/*
 * Draws UTF-8 text in a box on an image, using FreeType, and builds whole labels and atlases from
 * that. Font::draw centres by the font's line metrics, or passes to drawInk, which centres by the
 * pixels that show. Both collect glyph coverage in a Mask and then blend the outline and the text
 * over it. The face carries the chosen pixel size from call to call, so measure has to select a
 * size before metrics or line widths are read. FreeType positions are in 1/64 pixel, hence the
 * shifts by 6.
 */
#include "tools/assetgen/text.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.hpp"

namespace platform::assetgen {

struct Font::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The size last given to the face; 0 means none yet.
    int currentSize = 0;
    ~State() {
        // A face belongs to its library and has to go first. The null tests cover a load that
        // failed halfway.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// A single-channel coverage plane (the text box, or a larger plane to measure in).
struct Mask {
    int width, height;
    std::vector<float> value;
    Mask(int w, int h) : width(w), height(h), value(static_cast<std::size_t>(w) * h, 0.0f) {}
    float at(int x, int y) const {
        // Reads as empty outside the plane, which lets dilate look past the edges.
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : value[static_cast<std::size_t>(y) * width + x];
    }
    void raise(int x, int y, float v) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        auto& slot = value[static_cast<std::size_t>(y) * width + x];
        // Keeps the stronger value, so overlapping glyphs neither add up past full coverage nor
        // wipe each other out with their blank pixels.
        slot = std::max(slot, v);
    }
};

namespace {

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a
        // character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut short by the end of the text, so the loop below stays within
        // it.
        if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Strips the length marker from the lead byte. For the bytes C3 A9, one byte follows, the
        // mask is 1F, and 3 shifted by 6 joined with 29 gives E9, the letter é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : U'\uFFFD');
        // After a broken sequence only one byte is skipped, so that a good character right behind
        // it is still read.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

std::vector<std::vector<char32_t>> splitLines(std::string_view text) {
    // Starts with one line, so empty text has one empty line and the "size - 1" sums elsewhere
    // cannot wrap round. A newline at the end adds an empty line.
    std::vector<std::vector<char32_t>> lines(1);
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

long kerning(FT_Face face, FT_UInt previous, FT_UInt glyph) {
    // Stays zero when there is no pair yet, when either glyph is missing or when the font has no
    // kerning table.
    FT_Vector kern{0, 0};
    if (previous && glyph && FT_HAS_KERNING(face)) FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
    return kern.x;
}

// Pen advance of one line in whole pixels, at the face's current size.
int lineWidth(FT_Face face, const std::vector<char32_t>& line) {
    // This has to advance exactly as the drawing loops do, kerning included, or lines would sit
    // off centre. A glyph that fails to load adds no advance in either place.
    long pen = 0;
    FT_UInt previous = 0;
    for (char32_t cp : line) {
        FT_UInt glyph = FT_Get_Char_Index(face, cp);
        pen += kerning(face, previous, glyph);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
        previous = glyph;
    }
    // Rounds up to a whole pixel: 130 units are just over 2 pixels and count as 3.
    return static_cast<int>((pen + 63) >> 6);
}

// Grows the mask by `radius` pixels with a soft round edge.
Mask dilate(const Mask& mask, int radius) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            float best = 0.0f;
            // Stops looking once a pixel is fully covered, since nothing can raise it further.
            for (int dy = -radius; dy <= radius && best < 1.0f; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Full strength up to half a pixel inside the radius, fading to nothing half a
                    // pixel beyond. For radius 2, an offset of (1, 2) is 2.24 away and counts
                    // 0.26, while the corner (2, 2) counts 0.
                    float reach = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    if (reach > 0.0f) best = std::max(best, mask.at(x + dx, y + dy) * reach);
                }
            }
            out.value[static_cast<std::size_t>(y) * mask.width + x] = best;
        }
    }
    return out;
}

} // namespace

Font::Font(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is a complete type, as the unique_ptr needs in order to delete it.
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

Result<Font> Font::load(const std::filesystem::path& file, int faceIndex) {
    // Owned from the start, so that both failure returns below release whatever was already
    // opened.
    auto state = std::make_unique<State>();
    if (FT_Init_FreeType(&state->library) != 0) return Result<Font>::failure("the font library cannot start");
    if (FT_New_Face(state->library, file.c_str(), faceIndex, &state->face) != 0)
        return Result<Font>::failure(fmt::format("font '{}' (face {}) cannot be read", file.string(), faceIndex));
    return Result<Font>::success(Font(std::move(state)));
}

// Besides measuring, this leaves the face set to `pixelSize`, which the drawing code depends on.
TextExtent Font::measure(std::string_view text, int pixelSize) {
    FT_Face face = state_->face;
    if (state_->currentSize != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize)));
        state_->currentSize = pixelSize;
    }
    const auto& metrics = face->size->metrics;
    int lineHeight = static_cast<int>(metrics.height >> 6);
    // The descender is negative below the baseline, so 30 and -8 pixels make 38.
    int blockLine = static_cast<int>((metrics.ascender - metrics.descender) >> 6);
    auto lines = splitLines(text);
    TextExtent extent;
    for (const auto& line : lines) {
        extent.width = std::max(extent.width, lineWidth(face, line));
    }
    // Only further lines add the full line height: three lines at 38 and 40 pixels come to 38 + 2
    // * 40 = 118.
    extent.height = blockLine + lineHeight * static_cast<int>(lines.size() - 1);
    return extent;
}

// Returns the pixel size used, which shrinking may have made smaller than the one asked for.
int Font::draw(Image& image, std::string_view text, const PixelRect& box, const TextStyle& style) {
    if (style.fitInk) return drawInk(image, text, box, style);
    int margin = std::max(0, style.padding) + std::max(0, style.outlineWidth);
    // At least one pixel, so that margins wider than the box cannot lead to a zero or negative
    // scale.
    int roomW = std::max(1, box.width - 2 * margin);
    int roomH = std::max(1, box.height - 2 * margin);
    int size = std::max(1, style.pixelSize);
    TextExtent extent = measure(text, size);
    while (style.shrinkToFit && size > 1 && (extent.width > roomW || extent.height > roomH)) {
        double scale = std::min(double(roomW) / std::max(1, extent.width), double(roomH) / std::max(1, extent.height));
        // The upper limit of size - 1 makes each round shrink, so the loop ends even if the scale
        // is barely below 1. Text 200 wide at size 40 with room for 100 goes to 20.
        size = std::clamp(static_cast<int>(std::floor(size * scale)), 1, size - 1);
        extent = measure(text, size);
    }

    FT_Face face = state_->face;
    // Read only after the loop, when the face is set to the final size.
    const auto& metrics = face->size->metrics;
    int lineHeight = static_cast<int>(metrics.height >> 6);
    int ascender = static_cast<int>(metrics.ascender >> 6);
    // As large as the box, so whatever reaches beyond it is clipped.
    Mask mask(std::max(0, box.width), std::max(0, box.height));
    int top = (box.height - extent.height) / 2;
    auto lines = splitLines(text);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // Whole pixels turned into 1/64: a 60 pixel line in a box of 100 starts at 20, which is
        // 1280.
        long pen = static_cast<long>((box.width - lineWidth(face, lines[li])) / 2) * 64;
        int baseline = top + ascender + lineHeight * static_cast<int>(li);
        FT_UInt previous = 0;
        for (char32_t cp : lines[li]) {
            FT_UInt glyph = FT_Get_Char_Index(face, cp);
            // Glyph 0 is the font's own sign for a missing character, and it is still drawn after
            // the warning.
            if (glyph == 0) log::warn("the font has no glyph for U+{:04X}", static_cast<unsigned>(cp));
            pen += kerning(face, previous, glyph);
            previous = glyph;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            int originX = static_cast<int>(pen >> 6) + slot->bitmap_left;
            // FreeType measures bitmap_top upwards from the baseline while image rows run
            // downwards, hence the minus.
            int originY = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    float v = 0.0f;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                        v = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                        // One bit per pixel, leftmost in the highest bit: column 10 is bit 5 of
                        // the second byte.
                        v = (bitmap.buffer[row * bitmap.pitch + col / 8] >> (7 - col % 8)) & 1 ? 1.0f : 0.0f;
                    }
                    mask.raise(originX + static_cast<int>(col), originY + static_cast<int>(row), v);
                }
            }
            pen += slot->advance.x;
        }
    }

    auto paint = [&](const Mask& m, Rgba colour) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) image.blend(box.x + x, box.y + y, colour, m.at(x, y));
    };
    // The grown mask covers the letters too, so the outline has to be painted first and the text
    // over it.
    if (style.outlineWidth > 0) paint(dilate(mask, style.outlineWidth), style.outlineColor);
    paint(mask, style.color);
    return size;
}

// Lays the text out as draw does, centred, but on a plane of any size and without painting, so
// that drawInk can look at the pixels.
Mask Font::rasterize(std::string_view text, int size, int width, int height) {
    measure(text, size); // selects the size
    FT_Face face = state_->face;
    const auto& metrics = face->size->metrics;
    const int lineHeight = static_cast<int>(metrics.height >> 6);
    const int ascender = static_cast<int>(metrics.ascender >> 6);
    const auto lines = splitLines(text);
    Mask mask(width, height);
    const int top = (height - (static_cast<int>((metrics.ascender - metrics.descender) >> 6) +
                               lineHeight * static_cast<int>(lines.size() - 1))) /
                    2;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        long pen = static_cast<long>((width - lineWidth(face, lines[li])) / 2) * 64;
        const int baseline = top + ascender + lineHeight * static_cast<int>(li);
        FT_UInt previous = 0;
        for (char32_t cp : lines[li]) {
            FT_UInt glyph = FT_Get_Char_Index(face, cp);
            if (glyph == 0) log::warn("the font has no glyph for U+{:04X}", static_cast<unsigned>(cp));
            pen += kerning(face, previous, glyph);
            previous = glyph;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int originX = static_cast<int>(pen >> 6) + slot->bitmap_left, originY = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    float v = 0.0f;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                        v = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                        v = (bitmap.buffer[row * bitmap.pitch + col / 8] >> (7 - col % 8)) & 1 ? 1.0f : 0.0f;
                    }
                    mask.raise(originX + static_cast<int>(col), originY + static_cast<int>(row), v);
                }
            }
            pen += slot->advance.x;
        }
    }
    return mask;
}

int Font::drawInk(Image& image, std::string_view text, const PixelRect& box, const TextStyle& style) {
    const int margin = std::max(0, style.padding) + std::max(0, style.outlineWidth);
    const int roomW = std::max(1, box.width - 2 * margin), roomH = std::max(1, box.height - 2 * margin);
    // Drawn on a plane three boxes wide and tall, so that a size that is still too large is measured whole.
    const int planeW = box.width * 3, planeH = box.height * 3;
    int size = std::max(1, style.pixelSize);
    Mask mask(0, 0);
    PixelRect ink;
    // Each attempt renders and scans the whole plane, so their number is limited.
    for (int attempt = 0; attempt < 8; ++attempt) {
        mask = rasterize(text, size, planeW, planeH);
        // The bounds start inside out, so that any visible pixel replaces them and an x1 still at
        // -1 means there was none.
        int x0 = planeW, y0 = planeH, x1 = -1, y1 = -1;
        for (int y = 0; y < planeH; ++y)
            for (int x = 0; x < planeW; ++x)
                if (mask.at(x, y) > 0.0f) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) return size; // nothing visible (spaces)
        ink = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        if (!style.shrinkToFit || (ink.width <= roomW && ink.height <= roomH) || size == 1) break;
        const double scale = std::min(double(roomW) / ink.width, double(roomH) / ink.height);
        // Works from the size of the ink, not the font metrics, and again drops by at least one
        // each time.
        size = std::clamp(static_cast<int>(std::floor(size * scale)), 1, size - 1);
    }
    // Moved so that the ink's middle is the box's middle.
    const int dx = box.x + (box.width - ink.width) / 2 - ink.x, dy = box.y + (box.height - ink.height) / 2 - ink.y;
    auto paint = [&](const Mask& m, Rgba colour) {
        // Visits only pixels that land in the box once moved. With a 100 wide box at 0 and a dx of
        // -100, that is plane columns 100 to 199.
        for (int y = std::max(0, box.y - dy); y < std::min(m.height, box.y + box.height - dy); ++y)
            for (int x = std::max(0, box.x - dx); x < std::min(m.width, box.x + box.width - dx); ++x)
                image.blend(x + dx, y + dy, colour, m.at(x, y));
    };
    if (style.outlineWidth > 0) paint(dilate(mask, style.outlineWidth), style.outlineColor);
    paint(mask, style.color);
    return size;
}

Image renderText(Font& font, std::string_view text, int width, int height, const TextStyle& style) {
    Image image(width, height);
    font.draw(image, text, {0, 0, width, height}, style);
    return image;
}

// Finds where the closing letters begin: 3 for "128K". Text under four characters, such as "64K",
// stays whole, as does text that is all letters or does not end in one.
std::size_t suffixAt(std::string_view text) {
    if (text.size() < 4) return std::string::npos;
    std::size_t at = text.size();
    while (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) --at;
    return at == 0 || at == text.size() ? std::string::npos : at;
}

PixelRect cellRect(const AtlasLayout& layout, int index) {
    int columns = std::max(1, layout.columns);
    // Cells fill row by row: with four columns, index 5 is the second cell of the second row.
    return {index % columns * layout.cellWidth, index / columns * layout.cellHeight, layout.cellWidth,
            layout.cellHeight};
}

Result<Image> renderAtlas(Font& font, const AtlasLayout& layout, const std::vector<std::string>& texts,
                          const TextStyle& style) {
    // Comes before the sizes are multiplied, since a negative count would turn into a huge one as
    // std::size_t.
    if (layout.columns < 1 || layout.rows < 1 || layout.cellWidth < 1 || layout.cellHeight < 1)
        return Result<Image>::failure("an atlas needs at least one column, one row and cells of at least 1x1");
    auto cells = static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows);
    if (texts.size() > cells)
        return Result<Image>::failure(fmt::format("{} texts do not fit {} cells", texts.size(), cells));
    Image image(layout.columns * layout.cellWidth, layout.rows * layout.cellHeight);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PixelRect cell = cellRect(layout, int(i));
        const auto split = style.splitSuffix ? suffixAt(texts[i]) : std::string::npos;
        if (split == std::string::npos) {
            font.draw(image, texts[i], cell, style);
            continue;
        }
        // The digits over the upper 62 % of the cell, the letters smaller beneath them.
        const int upper = cell.height * 62 / 100;
        TextStyle letters = style;
        letters.pixelSize = std::max(1, style.pixelSize * 6 / 10);
        font.draw(image, texts[i].substr(0, split), {cell.x, cell.y, cell.width, upper}, style);
        // The lower box starts higher by the padding and is taller by as much, so it still ends at
        // the cell's bottom edge. In a 100 pixel cell with padding 4 it starts at 58 and is 42
        // high.
        font.draw(image, texts[i].substr(split),
                  {cell.x, cell.y + upper - style.padding, cell.width, cell.height - upper + style.padding}, letters);
    }
    return Result<Image>::success(std::move(image));
}

std::vector<std::string> numberLadder(int count) {
    static constexpr std::string_view kSuffixes[] = {"", "K", "M", "G", "T", "P", "E"};
    std::vector<std::string> out;
    // Labels the powers of two from 2 upwards. Stopping at 63 keeps the suffix index at 6 or
    // below, the last entry, and ends the ladder with "8E".
    for (int i = 1; i <= count && i < 64; ++i) {
        int thousands = i / 10;
        // Each ten doublings move to the next suffix and start again from 1: step 9 is "512", step
        // 10 is "1K" and step 13 is "8K".
        out.push_back(fmt::format("{}{}", std::uint64_t{1} << (i - 10 * thousands), kSuffixes[thousands]));
    }
    return out;
}

} // namespace platform::assetgen
