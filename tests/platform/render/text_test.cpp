/*
 * Lays out text with the system font and checks the glyph quads, line widths and block sizes that
 * come back. Many expected values are derived from other measurements of the same font, so they
 * hold without fixed metrics. Layout places glyphs in an atlas texture as it goes; that atlas has
 * a generation number which may change only at the start of a frame, and the runs remember the one
 * they were made with.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/font_atlas.hpp"

using namespace platform;

namespace {

// Each test opens its own atlas, so glyphs cached by one test do not affect another. If the font
// cannot be opened the pointer is empty, and SetUp skips the test before the body uses it.
struct FontTextTest : ::testing::Test {
    std::unique_ptr<FontAtlas> fonts = FontAtlas::open(FontAtlas::defaultFontFile());
    void SetUp() override {
        if (!fonts) GTEST_SKIP() << "the system font " << FontAtlas::defaultFontFile() << " is not installed";
    }
    // Bounds of a run's glyph quads.
    static std::pair<Vec2, Vec2> bounds(const TextRun& run) {
        // Starts inverted, so the first glyph replaces both corners. A run without glyphs would
        // return these start values.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const auto& g : run.glyphs) {
            lo = {std::min(lo.x, g.min.x), std::min(lo.y, g.min.y)};
            hi = {std::max(hi.x, g.max.x), std::max(hi.y, g.max.y)};
        }
        return {lo, hi};
    }
};

TEST_F(FontTextTest, LaysOutChineseAndLatinGlyphs) {
    TextStyle style;
    style.fontSize = 32;
    // Two Chinese characters and four digits make six quads; the space only moves the pen.
    TextRun run = fonts->layout("合成 2048", style);
    EXPECT_EQ(run.glyphs.size(), 6u) << "the space has no quad";
    ASSERT_EQ(run.lineWidths.size(), 1u);
    // Chinese glyphs are about an em wide, digits about half of one.
    EXPECT_NEAR(fonts->lineWidth("合成", 32), 64.0f, 4.0f);
    // About 70 for four digits at size 32, with a wide margin because the exact advance depends on
    // the font.
    EXPECT_NEAR(fonts->lineWidth("2048", 32), 4 * 32 * 0.55f, 12.0f);
    EXPECT_FLOAT_EQ(fonts->lineWidth("2222", 32), 2 * fonts->lineWidth("22", 32));
    // Every glyph sits in its own cell of the atlas.
    for (const auto& g : run.glyphs) {
        EXPECT_GT(g.atlasWidth, 0);
        EXPECT_LE(g.atlasX + g.atlasWidth, fonts->atlasSize());
        EXPECT_LE(g.atlasY + g.atlasHeight, fonts->atlasSize());
    }
    // A range of atlas rows, of which the first is below the last only if something was written.
    const auto [first, last] = fonts->dirtyRows();
    EXPECT_LT(first, last) << "new glyphs mark rows for upload";
}

TEST_F(FontTextTest, AlignsInABoxAndAroundAPoint) {
    struct Case {
        Vec2 alignment;
        Vec2 box;
        // Where the text block's centre ends up, as fractions of its size relative to the origin (box: of the box).
        Vec2 expectedCentre;
    };
    // Negative centres are markers, not positions: -1 stands for the lower right case and -2 for
    // the upper left, where the edges are checked instead.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0}, {0, 0}},
        {{0.5f, 0.5f}, {400, 100}, {200, 50}},
        {{1.0f, 0.0f}, {400, 100}, {-1, -1}}, // lower right: right edge at 400, bottom at 0
        {{0.0f, 1.0f}, {400, 100}, {-2, -2}}, // upper left: left edge at 0, top at 100
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fontSize = 24;
        style.alignment = c.alignment;
        TextRun run = fonts->layout("Hello 世界", style, c.box);
        // The free space is shared out by the alignment: 0 leaves it all on the right, 1 all on
        // the left. With no box it turns negative, so 0.5 gives minus half the width and the text
        // is centred on the origin.
        const float left = (c.box.x - run.size.x) * c.alignment.x;
        const float bottom = (c.box.y - run.size.y) * c.alignment.y;
        auto [lo, hi] = bounds(run);
        // Ink stays within the block (allowing for side bearings).
        EXPECT_GE(lo.x, left - 2.0f);
        EXPECT_LE(hi.x, left + run.size.x + 2.0f);
        EXPECT_GE(lo.y, bottom - 1.0f);
        EXPECT_LE(hi.y, bottom + run.size.y + 1.0f);
        if (c.expectedCentre.x >= 0) {
            EXPECT_NEAR(left + run.size.x / 2, c.expectedCentre.x, 0.01f);
            EXPECT_NEAR(bottom + run.size.y / 2, c.expectedCentre.y, 0.01f);
        } else if (c.expectedCentre.x == -1) {
            EXPECT_NEAR(left + run.size.x, c.box.x, 0.01f);
            EXPECT_NEAR(bottom, 0.0f, 0.01f);
        } else {
            EXPECT_NEAR(left, 0.0f, 0.01f);
            EXPECT_NEAR(bottom + run.size.y, c.box.y, 0.01f);
        }
    }
}

TEST_F(FontTextTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    const float size = 20;
    struct Case {
        const char* label;
        const char* text;
        float wrapWidth;
        std::size_t lines;
    };
    // The wrap widths are built from measured widths, so the line counts hold for the font at
    // hand.
    const float word = fonts->lineWidth("merge", size);
    const float han = fonts->lineWidth("合", size);
    // Room for one and a half words puts each of the three on its own line. Room for two and a
    // half characters takes two per line, so six fill three lines. Empty text still counts as one
    // line, and the blank line between two newlines counts as well.
    const Case cases[] = {
        {"no wrap", "merge the blocks", 0, 1},
        {"words", "merge merge merge", word * 1.5f, 3},
        {"long word kept whole on its line, then broken", "mergemergemerge", word, 3},
        {"chinese by character", "合成合成合成", han * 2.5f, 3},
        {"newlines", "a\nb\n\nc", 0, 4},
        {"empty", "", 0, 1},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fontSize = size;
        style.wrapWidth = c.wrapWidth;
        TextRun run = fonts->layout(c.text, style);
        EXPECT_EQ(run.lineWidths.size(), c.lines) << c.label;
        if (c.wrapWidth > 0) {
            // The longer of the two is allowed, since a limit narrower than a word could not be
            // kept without breaking it.
            for (float w : run.lineWidths) EXPECT_LE(w, std::max(c.wrapWidth, word) + 0.01f) << c.label;
        }
        // measure must agree with layout for the same width, or boxes sized by one would not fit
        // the text drawn by the other.
        const Vec2 measured = fonts->measure(c.text, size, c.wrapWidth);
        EXPECT_FLOAT_EQ(measured.x, run.size.x) << c.label;
        EXPECT_FLOAT_EQ(measured.y, run.size.y) << c.label;
    }
    // A full stop never starts a line: the character before it moves down with it.
    TextStyle narrow;
    narrow.fontSize = size;
    narrow.wrapWidth = han * 2.5f;
    TextRun stop = fonts->layout("合成。", narrow);
    // Two characters would fit in the first line but the full stop would not. As it may not stand
    // first, the second character goes with it and leaves a first line one character wide.
    ASSERT_EQ(stop.lineWidths.size(), 2u);
    EXPECT_NEAR(stop.lineWidths[0], han, 0.01f);
    // Lines stack by the line height.
    const Vec2 one = fonts->measure("a", size), three = fonts->measure("a\nb\nc", size);
    // Taking the difference cancels whatever a single line measures, leaving exactly two line
    // steps.
    EXPECT_NEAR(three.y - one.y, 2 * fonts->lineHeight(size), 0.01f);
}

TEST_F(FontTextTest, BadUtf8AndOddSizesDoNotBreakLayout) {
    TextStyle style;
    // A size near zero together with broken input: two bytes that never occur in UTF-8, and at the
    // end a three-byte character cut off after its second byte.
    style.fontSize = 0.001f;
    EXPECT_NO_FATAL_FAILURE(fonts->layout("\xff\xfe ok \xe5\x90", style));
    style.fontSize = 5000;
    TextRun huge = fonts->layout("8", style);
    ASSERT_EQ(huge.glyphs.size(), 1u);
    // The quad must be large even though the glyph is rasterised at a smaller size.
    EXPECT_GT(huge.glyphs[0].max.y - huge.glyphs[0].min.y, 1000.0f) << "big text is scaled up from a capped raster";
}

TEST_F(FontTextTest, FullAtlasIsRebuiltBetweenFramesAndOldRunsAreStale) {
    TextStyle style;
    style.fontSize = 150;
    const std::uint64_t before = fonts->generation();
    TextRun first = fonts->layout("合", style);
    // Enough distinct large glyphs to overflow the biggest atlas.
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        // Encodes the code point as three UTF-8 bytes, which fits the whole range used here.
        // 0x4E00 becomes E4 B8 80.
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    // The overflow is only noted at this point. Moving glyphs now would spoil the atlas positions
    // in runs already laid out for the same frame.
    fonts->layout(many, style);
    EXPECT_EQ(fonts->generation(), before) << "nothing moves within a frame";
    // The rebuild happens here. The first run keeps its old generation number, which is how a
    // holder can tell that it has to lay the text out again.
    fonts->beginFrame();
    EXPECT_GT(fonts->generation(), before);
    EXPECT_NE(first.atlasGeneration, fonts->generation());
    TextRun again = fonts->layout("合", style);
    EXPECT_EQ(again.glyphs.size(), 1u);
}

TEST_F(FontTextTest, RichTextColoursAndSizesItsSpans) {
    TextStyle style;
    style.fontSize = 30;
    style.richText = true;
    const std::string markup = "获得 <color=#FFD54A>+<size=60>50</size></color> 金币";
    // The glyphs in order are two Chinese characters, the plus, the two digits, and two more
    // Chinese characters. Indices 2 to 4 are thus the coloured ones, and 3 and 4 also have the
    // larger size.
    TextRun run = fonts->layout(markup, style);
    const std::string plain = "获得 +50 金币";
    EXPECT_EQ(run.glyphs.size(), 7u) << "the tags draw nothing";
    const Color gold(Color32(0xFF, 0xD5, 0x4A));
    std::vector<bool> owned;
    // ownColor marks glyphs whose colour comes from a tag; the digits have it too, as the size tag
    // is nested inside the colour tag.
    for (const auto& g : run.glyphs) owned.push_back(g.ownColor);
    EXPECT_EQ(owned, (std::vector<bool>{false, false, true, true, true, false, false}));
    EXPECT_EQ(run.glyphs[2].color, gold);
    // The big digits are about twice as tall as the small plus, and the line as tall as they need.
    const auto height = [](const GlyphQuad& g) { return g.max.y - g.min.y; };
    EXPECT_GT(height(run.glyphs[3]), 1.6f * fonts->measure("5", 30).y * 0.6f);
    // One span at twice the size raises the whole line, so the block is well over the height of
    // the same text in a single size.
    EXPECT_GT(run.size.y, fonts->measure(plain, 30).y * 1.5f);
    EXPECT_EQ(fonts->measureRich(markup, 30), run.size) << "measured as laid out";
    EXPECT_EQ(fonts->measureRich(plain, 30), fonts->measure(plain, 30)) << "plain text measures as before";
    // Without rich text the tags are text.
    style.richText = false;
    EXPECT_GT(fonts->layout(markup, style).glyphs.size(), 20u);
    // Wrapped rich text breaks like plain text of the same glyphs.
    style.richText = true;
    style.wrapWidth = 120;
    const TextRun wrapped = fonts->layout("<color=red>合成</color>这个数字 Merge to reach", style);
    TextStyle plainStyle = style;
    plainStyle.richText = false;
    // The colour tag changes no widths, so the line breaks and the width of each line must come
    // out the same.
    EXPECT_EQ(wrapped.lineWidths, fonts->layout("合成这个数字 Merge to reach", plainStyle).lineWidths);
}

} // namespace
