/*
 * Turns UTF-8 text into positioned glyph quads, with FreeType rasterising glyphs on demand into
 * one square coverage atlas. A layout decodes the text, breaks it into lines from the advances
 * alone, then asks for each glyph again with its bitmap, which packs it into the atlas. Glyphs and
 * metrics are cached per raster size, and font size divided by raster size converts their pixels
 * to layout units. The atlas doubles when a glyph does not fit; at its limit it is flagged full,
 * and beginFrame empties it and raises the generation that marks older runs stale.
 */
#include "platform/render/font_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/core/rich_text.hpp"

namespace platform {
namespace {

constexpr int kMaxAtlasSize = 2048;
// Blank pixels kept to the right of and below each cell, so that linear filtering at the edge of
// one glyph does not pick up its neighbour.
constexpr int kPadding = 1;
constexpr int kMinRasterSize = 4;
constexpr int kMaxRasterSize = 160;
constexpr char32_t kReplacement = 0xFFFD;

// Invalid sequences decode as U+FFFD, one per bad byte.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 110 means 2 bytes, 1110 means 3, 11110
        // means 4. A stray continuation byte (10xxxxxx) or 0xF8 and above gives 0.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte. For E4 B8 AD the mask is 0x7F
        // >> 3 = 0x0F, so cp goes 0x4, 0x138, 0x4E2D as the two continuation bytes add six bits
        // each.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Surrogates and values above U+10FFFF are no characters even when the byte pattern fits.
        // Stepping on by one byte lets the bytes after a bad lead be tried on their own: E4 41 42
        // gives U+FFFD, 'A', 'B'.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Punctuation that stays on the line of the character before it.
bool closesLine(char32_t c) {
    static constexpr std::u32string_view kClosing = U"，。、！？：；）」』】》〉…,.!?:;)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// A break is allowed after a space, before a CJK character, and after one unless a space follows.
// In "ab cd" the only break is before 'c', so the space stays on the first line. Closing
// punctuation is tested first, so it overrides the CJK rules.
bool canBreakBefore(const std::vector<char32_t>& text, std::size_t i) {
    if (i == 0 || i >= text.size()) return false;
    if (closesLine(text[i])) return false;
    return isSpace(text[i - 1]) || isCjk(text[i]) || (isCjk(text[i - 1]) && !isSpace(text[i]));
}

} // namespace

struct FontAtlas::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first because FT_Done_FreeType also destroys the faces of its library. Null
    // members are skipped, so this also cleans up after an open that failed halfway.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::filesystem::path FontAtlas::defaultFontFile() {
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

std::unique_ptr<FontAtlas> FontAtlas::open(const std::filesystem::path& fontFile, int faceIndex) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        log::error("text: FreeType cannot start");
        return nullptr;
    }
    if (FT_New_Face(impl->library, fontFile.c_str(), faceIndex, &impl->face) != 0) {
        log::error("text: font '{}' cannot be read", fontFile.string());
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->impl_ = std::move(impl);
    atlas->pixels_.assign(static_cast<std::size_t>(atlas->size_) * static_cast<std::size_t>(atlas->size_), 0);
    atlas->markDirty(0, atlas->size_);
    return atlas;
}

FontAtlas::~FontAtlas() = default;

// A positive requested size wins over the rounded font size, and both are clamped. Callers make up
// the difference with scale = font size / raster size: size 200 rasterises at 160 with scale 1.25,
// and size 0.5 rasterises at 4 with scale 0.125.
int FontAtlas::rasterSizeFor(float fontSize, int requested) {
    int size = requested > 0 ? requested : static_cast<int>(std::lround(fontSize));
    return std::clamp(size, kMinRasterSize, kMaxRasterSize);
}

// The face holds one pixel size at a time, so this must run before glyphs or metrics are read from
// it.
bool FontAtlas::selectSize(int rasterSize) {
    if (currentSize_ == rasterSize) return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(rasterSize)) != 0) return false;
    currentSize_ = rasterSize;
    return true;
}

const FontAtlas::Metrics& FontAtlas::metrics(int rasterSize) {
    auto it = metrics_.find(rasterSize);
    if (it != metrics_.end()) return it->second;
    Metrics m;
    if (selectSize(rasterSize)) {
        const auto& sm = impl_->face->size->metrics;
        // FreeType gives these in 1/64 pixel; the descender is negative below the baseline.
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(sm.descender) / 64.0f;
        m.height = static_cast<float>(sm.height) / 64.0f;
    }
    // A face that reports no height, or a size that cannot be set, gets estimates, so that lines
    // still advance: at 20 pixels 16 up, -4 down and 24 from line to line.
    if (m.height <= 0.0f)
        m = {static_cast<float>(rasterSize) * 0.8f, static_cast<float>(rasterSize) * -0.2f,
             static_cast<float>(rasterSize) * 1.2f};
    return metrics_.emplace(rasterSize, m).first->second;
}

// Returns nullptr when the size or the character cannot be loaded; otherwise the pointer stays
// valid until beginFrame clears the cache. Measuring stores the advance alone, and drawing later
// replaces that entry with the bitmap's data.
FontAtlas::Glyph* FontAtlas::glyph(char32_t codePoint, int rasterSize, bool needBitmap) {
    const std::uint64_t key = (static_cast<std::uint64_t>(rasterSize) << 32) | codePoint;
    auto it = glyphs_.find(key);
    // A cached entry will do if it is in the atlas, if only the advance is wanted, or if its
    // bitmap is known to be empty, as for a space. A measured-only entry has width -1 and one that
    // found no room has a positive width, so both are loaded again when drawn.
    if (it != glyphs_.end() && (it->second.placed || !needBitmap || it->second.width == 0)) return &it->second;
    if (!selectSize(rasterSize)) return nullptr;
    if (FT_Load_Char(impl_->face, codePoint, needBitmap ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0) return nullptr;
    FT_GlyphSlot slot = impl_->face->glyph;
    Glyph g;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (needBitmap) {
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.bearingX = static_cast<float>(slot->bitmap_left);
        g.bearingY = static_cast<float>(slot->bitmap_top);
        // The slot's bitmap is overwritten by the next load, so it is copied now. Without room,
        // the glyph is still cached with its advance.
        if (g.width > 0 && g.height > 0) place(g, slot->bitmap.buffer, slot->bitmap.pitch);
    } else {
        // Metrics only; the bitmap is made when the glyph is first drawn.
        g.width = -1;
    }
    auto [pos, inserted] = glyphs_.insert_or_assign(key, g);
    return &pos->second;
}

// Packs cells left to right on shelves, each as tall as its tallest cell. With size_ 512 and
// shelfX_ 500, a cell 20 wide opens a new shelf at x 0 below the current one. After each doubling
// the loop tries again.
bool FontAtlas::place(Glyph& g, const std::uint8_t* bitmap, int pitch) {
    const int w = g.width + kPadding, h = g.height + kPadding;
    while (true) {
        if (shelfX_ + w > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h <= size_ && w <= size_) break;
        if (size_ >= kMaxAtlasSize) {
            // Out of room: this glyph shows as nothing until the atlas is emptied between frames.
            if (!full_) log::warn("text: glyph atlas full; it is rebuilt next frame");
            full_ = true;
            return false;
        }
        grow(size_ * 2);
    }
    g.atlasX = shelfX_;
    g.atlasY = shelfY_;
    for (int row = 0; row < g.height; ++row) {
        const std::uint8_t* src = bitmap + static_cast<std::ptrdiff_t>(row) * pitch;
        std::memcpy(&pixels_[static_cast<std::size_t>(g.atlasY + row) * static_cast<std::size_t>(size_) +
                             static_cast<std::size_t>(g.atlasX)],
                    src, static_cast<std::size_t>(g.width));
    }
    markDirty(g.atlasY, g.atlasY + g.height);
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    g.placed = true;
    return true;
}

// The row stride changes with the size, so rows are copied one by one. Cached atlas positions are
// in pixels and stay right, which is why the generation is not raised.
void FontAtlas::grow(int newSize) {
    std::vector<std::uint8_t> bigger(static_cast<std::size_t>(newSize) * static_cast<std::size_t>(newSize), 0);
    for (int row = 0; row < size_; ++row) {
        std::memcpy(&bigger[static_cast<std::size_t>(row) * static_cast<std::size_t>(newSize)],
                    &pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_)],
                    static_cast<std::size_t>(size_));
    }
    // Existing cells keep their pixel positions; the open shelf continues to the new right edge.
    pixels_ = std::move(bigger);
    size_ = newSize;
    markDirty(0, size_);
}

// Keeps one range that spans all changes: [10, 20) and then [100, 110) becomes [10, 110). An empty
// range is replaced rather than merged, or its zeros would pull in every row from the top.
void FontAtlas::markDirty(int first, int last) {
    if (dirtyLast_ <= dirtyFirst_) {
        dirtyFirst_ = first;
        dirtyLast_ = last;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyLast_ = std::max(dirtyLast_, last);
    }
}

void FontAtlas::clearDirty() {
    dirtyFirst_ = dirtyLast_ = 0;
}

// Clearing the cache invalidates the cells that laid-out quads refer to, hence the new generation.
// The atlas keeps the size it grew to, and metrics_ stays because it does not depend on the atlas.
void FontAtlas::beginFrame() {
    if (!full_) return;
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    full_ = false;
    ++generation_;
    markDirty(0, size_);
}

std::vector<FontAtlas::Line> FontAtlas::breakLines(const std::vector<char32_t>& text, int rasterSize, float scale,
                                                   float wrapWidth) {
    return breakLines(
        text,
        [&](std::size_t i) {
            // No bitmap is asked for, so measuring text takes no atlas space.
            Glyph* g = glyph(text[i], rasterSize, false);
            return g ? g->advance * scale : 0.0f;
        },
        wrapWidth);
}

// Lines are half-open index ranges without the newline, and their widths leave out trailing
// spaces. With advances of 10 and a wrap width of 35, "ab cd" gives [0, 3) and [3, 5), both 20
// wide. There is at least one line, which callers rely on when they use lines.size() - 1.
std::vector<FontAtlas::Line> FontAtlas::breakLines(const std::vector<char32_t>& text,
                                                   const std::function<float(std::size_t)>& advanceAt,
                                                   float wrapWidth) {
    std::vector<Line> lines;
    std::size_t paragraph = 0;
    // The <= gives empty text one empty line, and gives text that ends in a newline an empty last
    // line.
    while (paragraph <= text.size()) {
        std::size_t end = paragraph;
        while (end < text.size() && text[end] != U'\n') ++end;
        std::size_t start = paragraph;
        do {
            float width = 0.0f;
            std::size_t i = start, lastBreak = 0;
            bool wrapped = false;
            while (i < end) {
                const float a = advanceAt(i);
                // The first character is taken whatever its width, so each pass moves on. Spaces
                // may overhang the limit, and the small tolerance keeps rounding from wrapping
                // text whose width equals the limit.
                if (wrapWidth > 0.0f && i > start && !isSpace(text[i]) && width + a > wrapWidth + 1e-4f) {
                    wrapped = true;
                    break;
                }
                width += a;
                ++i;
                if (i < end && canBreakBefore(text, i)) lastBreak = i;
            }
            // A word too long for the line has no break point and is cut where the limit was hit.
            std::size_t cut = wrapped && lastBreak > start ? lastBreak : i;
            Line line{start, cut, 0.0f};
            std::size_t visibleEnd = cut;
            while (visibleEnd > start && isSpace(text[visibleEnd - 1])) --visibleEnd;
            for (std::size_t k = start; k < visibleEnd; ++k) line.width += advanceAt(k);
            lines.push_back(line);
            // Spaces left over at a wrap are skipped so the next line does not start indented;
            // spaces that open a paragraph are kept.
            start = cut;
            while (start < end && isSpace(text[start]) && wrapped) ++start;
        } while (start < end);
        paragraph = end + 1;
    }
    return lines;
}

float FontAtlas::lineHeight(float fontSize, float lineSpacing) {
    const int raster = rasterSizeFor(fontSize, 0);
    return metrics(raster).height * (fontSize / static_cast<float>(raster)) * lineSpacing;
}

float FontAtlas::lineWidth(std::string_view line, float fontSize) {
    const int raster = rasterSizeFor(fontSize, 0);
    const float scale = fontSize / static_cast<float>(raster);
    float width = 0.0f;
    for (char32_t c : decodeUtf8(line)) {
        if (c == U'\n') continue;
        if (Glyph* g = glyph(c, raster, false)) width += g->advance * scale;
    }
    return width;
}

Vec2 FontAtlas::measure(std::string_view text, float fontSize, float wrapWidth, float lineSpacing) {
    if (fontSize <= 0.0f) return {0, 0};
    const int raster = rasterSizeFor(fontSize, 0);
    const float scale = fontSize / static_cast<float>(raster);
    const auto lines = breakLines(decodeUtf8(text), raster, scale, wrapWidth);
    const Metrics& m = metrics(raster);
    float widest = 0.0f;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    // From the top of the first line to the bottom of the last, with a full step between
    // baselines: ascender 16, descender -4 and height 24 over two lines give 20 + 24 = 44.
    const float block =
        (m.ascender - m.descender) * scale + static_cast<float>(lines.size() - 1) * m.height * scale * lineSpacing;
    return {widest, block};
}

Vec2 FontAtlas::measureRich(std::string_view markup, float fontSize, float wrapWidth, float lineSpacing) {
    if (!hasRichTextTags(markup)) return measure(markup, fontSize, wrapWidth, lineSpacing);
    if (fontSize <= 0.0f) return {0, 0};
    TextStyle style;
    style.fontSize = fontSize;
    style.wrapWidth = wrapWidth;
    style.lineSpacing = lineSpacing;
    // A null run stops layoutMarkup after the measuring part, so no bitmaps are made and box and
    // alignment do not matter.
    return layoutMarkup(markup, style, {0, 0}, nullptr);
}

// Flattens the spans into code points with a parallel list of looks, so that line breaking can
// cross span borders. One index serves both lists and the line ranges.
Vec2 FontAtlas::layoutMarkup(std::string_view markup, const TextStyle& style, Vec2 boxSize, TextRun* run) {
    struct Char {
        int raster;
        float scale;
        std::optional<Color> color;
    };
    const float baseSize = style.fontSize > 0.0f ? style.fontSize : 1.0f;
    std::vector<char32_t> codePoints;
    std::vector<Char> looks;
    for (const TextSpan& span : parseRichText(markup)) {
        const float size = span.size > 0.0f ? span.size : baseSize;
        // Spans keep their proportion to the base: raster size 48 with base size 24 and a span of
        // 36 gives 72.
        const int requested =
            style.rasterSize > 0 ? static_cast<int>(std::lround(static_cast<float>(style.rasterSize) * size / baseSize))
                                 : 0;
        const int raster = rasterSizeFor(size, requested);
        const Char look{raster, size / static_cast<float>(raster), span.color};
        for (char32_t c : decodeUtf8(span.text)) {
            codePoints.push_back(c);
            looks.push_back(look);
        }
    }
    const int baseRaster = rasterSizeFor(baseSize, style.rasterSize);
    const Char base{baseRaster, baseSize / static_cast<float>(baseRaster), std::nullopt};
    const auto lines = breakLines(
        codePoints,
        [&](std::size_t i) {
            Glyph* g = glyph(codePoints[i], looks[i].raster, false);
            return g ? g->advance * looks[i].scale : 0.0f;
        },
        style.wrapWidth);

    // Each line is as tall as its largest glyphs; an empty line takes the look of what follows it.
    struct LineMetrics {
        float ascender = 0, descender = 0, height = 0;
    };
    std::vector<LineMetrics> metricsOf;
    for (const Line& line : lines) {
        LineMetrics lm;
        const std::size_t last = std::max(line.end, std::min(line.begin + 1, codePoints.size()));
        bool any = false;
        for (std::size_t k = line.begin; k < last; ++k) {
            const Metrics& m = metrics(looks[k].raster);
            lm.ascender = std::max(lm.ascender, m.ascender * looks[k].scale);
            lm.descender = std::min(lm.descender, m.descender * looks[k].scale);
            lm.height = std::max(lm.height, m.height * looks[k].scale);
            any = true;
        }
        // Reached just for an empty line at the very end of the text, where no code point is left
        // to measure.
        if (!any) {
            const Metrics& m = metrics(base.raster);
            lm = {m.ascender * base.scale, m.descender * base.scale, m.height * base.scale};
        }
        metricsOf.push_back(lm);
    }
    float block = metricsOf.empty() ? 0.0f : metricsOf.front().ascender - metricsOf.back().descender;
    for (std::size_t li = 1; li < metricsOf.size(); ++li) block += metricsOf[li].height * style.lineSpacing;
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    if (!run) return {widest, block};

    run->color = style.color;
    // Y points up and alignment.y runs from bottom to top: a box of 100 and a block of 40 at 0.5
    // put the top at 60 * 0.5 + 40 = 70.
    const float top = (boxSize.y - block) * style.alignment.y + block;
    float baseline = top;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        baseline -= li == 0 ? metricsOf[0].ascender : metricsOf[li].height * style.lineSpacing;
        run->lineWidths.push_back(line.width);
        float x = (boxSize.x - line.width) * style.alignment.x;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Char& look = looks[k];
            Glyph* g = glyph(codePoints[k], look.raster, true);
            if (!g) continue;
            if (g->placed && g->width > 0) {
                GlyphQuad q;
                // bearingY reaches from the baseline up to the bitmap's top row, so bearingY -
                // height is the bottom edge: 10 - 14 puts it 4 pixels below the baseline.
                q.min = {x + g->bearingX * look.scale,
                         baseline + (g->bearingY - static_cast<float>(g->height)) * look.scale};
                q.max = {q.min.x + static_cast<float>(g->width) * look.scale,
                         q.min.y + static_cast<float>(g->height) * look.scale};
                q.atlasX = g->atlasX;
                q.atlasY = g->atlasY;
                q.atlasWidth = g->width;
                q.atlasHeight = g->height;
                if (look.color) {
                    q.ownColor = true;
                    q.color = *look.color;
                }
                run->glyphs.push_back(q);
            }
            x += g->advance * look.scale;
        }
    }
    run->size = {widest, block};
    run->atlasGeneration = generation_;
    return run->size;
}

TextRun FontAtlas::layout(std::string_view text, const TextStyle& style, Vec2 boxSize) {
    TextRun run;
    if (style.richText && hasRichTextTags(text)) {
        layoutMarkup(text, style, boxSize, &run);
        return run;
    }
    run.color = style.color;
    const float fontSize = style.fontSize > 0.0f ? style.fontSize : 1.0f;
    const int raster = rasterSizeFor(fontSize, style.rasterSize);
    const float scale = fontSize / static_cast<float>(raster);
    const auto codePoints = decodeUtf8(text);
    const auto lines = breakLines(codePoints, raster, scale, style.wrapWidth);
    const Metrics& m = metrics(raster);
    const float ascender = m.ascender * scale;
    const float step = m.height * scale * style.lineSpacing;
    const float block = (m.ascender - m.descender) * scale + static_cast<float>(lines.size() - 1) * step;
    const float top = (boxSize.y - block) * style.alignment.y + block;
    float widest = 0.0f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        run.lineWidths.push_back(line.width);
        widest = std::max(widest, line.width);
        float x = (boxSize.x - line.width) * style.alignment.x;
        // Computed from the line index rather than accumulated as in layoutMarkup, since the step
        // is the same for all lines here.
        const float baseline = top - ascender - static_cast<float>(li) * step;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            Glyph* g = glyph(codePoints[k], raster, true);
            if (!g) continue;
            if (g->placed && g->width > 0) {
                GlyphQuad q;
                q.min = {x + g->bearingX * scale, baseline + (g->bearingY - static_cast<float>(g->height)) * scale};
                q.max = {q.min.x + static_cast<float>(g->width) * scale,
                         q.min.y + static_cast<float>(g->height) * scale};
                q.atlasX = g->atlasX;
                q.atlasY = g->atlasY;
                q.atlasWidth = g->width;
                q.atlasHeight = g->height;
                run.glyphs.push_back(q);
            }
            x += g->advance * scale;
        }
    }
    run.size = {widest, block};
    run.atlasGeneration = generation_;
    return run;
}

} // namespace platform
