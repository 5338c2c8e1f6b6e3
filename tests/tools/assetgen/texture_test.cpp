/*
 * Checks generated pictures, from text, atlases, icons and frames down to the PNG bytes, by
 * probing single pixels and small rectangles. Tests that draw text share a fixture that loads a
 * font first and skips them where none is installed; the others run without a font. Some build a
 * style by hand and others parse a JSON recipe, which checks parser and renderer together. A table
 * of malformed lists at the end pairs each input with a fragment of its error message.
 */
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/icons.hpp"
#include "tools/assetgen/image.hpp"
#include "tools/assetgen/text.hpp"
#include "tools/assetgen/textures.hpp"

namespace platform::assetgen {
namespace {

class TextTexture : public testing::Test {
protected:
    // A skip or a failed assertion here keeps gtest from running the test body, so the bodies can
    // use font() without checking for it.
    void SetUp() override {
        if (!std::filesystem::exists(ZINTAR_ASSETGEN_FONT)) GTEST_SKIP() << "no font installed";
        auto loaded = Font::load(ZINTAR_ASSETGEN_FONT);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        font_.emplace(std::move(loaded).value());
    }
    Font& font() { return *font_; }

    // Whether the one-pixel frame just inside `rect` is fully transparent.
    static bool borderClear(const Image& image, const PixelRect& r) {
        // Four strips one pixel thick: for {0, 0, 120, 40} they are row 0, row 39, column 0 and
        // column 119. Ink cut off at an edge has to touch one of them.
        return !image.anyOpaque({r.x, r.y, r.width, 1}) && !image.anyOpaque({r.x, r.y + r.height - 1, r.width, 1}) &&
               !image.anyOpaque({r.x, r.y, 1, r.height}) && !image.anyOpaque({r.x + r.width - 1, r.y, 1, r.height});
    }

    std::optional<Font> font_;
};

TEST_F(TextTexture, InkSitsInTheMiddleWithTransparentCorners) {
    TextStyle style;
    style.pixelSize = 64;
    style.outlineWidth = 3;
    auto image = renderText(font(), "合成 2048", 400, 120, style);
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 120);
    EXPECT_TRUE(image.anyOpaque({150, 40, 100, 40}));
    for (auto corner :
         {PixelRect{0, 0, 20, 20}, PixelRect{380, 0, 20, 20}, PixelRect{0, 100, 20, 20}, PixelRect{380, 100, 20, 20}})
        EXPECT_FALSE(image.anyOpaque(corner)) << corner.x << "," << corner.y;
}

TEST_F(TextTexture, OutlineIsDrawnInItsColourAroundTheFill) {
    TextStyle style;
    style.pixelSize = 60;
    style.color = {255, 255, 255, 255};
    style.outlineWidth = 4;
    style.outlineColor = {255, 0, 0, 255};
    auto image = renderText(font(), "8", 100, 100, style);
    bool red = false, white = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Exact comparison leaves out the smoothed pixels where colours mix, so both flags
            // need some pixels of the pure colour.
            auto c = image.at(x, y);
            red |= c == Rgba{255, 0, 0, 255};
            white |= c == Rgba{255, 255, 255, 255};
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}

TEST_F(TextTexture, BadgeDrawsItsTextAndCaptionOnARoundedPlate) {
    auto recipe = parseTextureRecipe(nlohmann::json::parse(R"({"path": "P/age12", "kind": "text", "text": "12+",
        "width": 60, "height": 76, "size": 32, "color": "#FFFFFF",
        "underlay": {"radius": 12, "color": "#1F74D1", "border": {"width": 3, "color": "#FFFFFF"}},
        "caption": {"text": "适龄提示", "size": 13, "share": 28}})"),
                                     "badge");
    ASSERT_TRUE(recipe.ok()) << recipe.error();
    auto image = renderTexture(font(), recipe.value());
    ASSERT_TRUE(image.ok()) << image.error();
    const Image& badge = image.value();
    // The corner arc of radius 12 is centred on (12, 12); the middle of pixel (0, 0) is about 16.3
    // away and so falls outside.
    EXPECT_EQ(badge.at(0, 0).a, 0) << "rounded corner";
    EXPECT_EQ(badge.at(30, 2), (Rgba{255, 255, 255, 255})) << "border";
    // Six pixels in is past the border of 3; the expected values are #1F74D1 in decimal.
    EXPECT_EQ(badge.at(6, 38), (Rgba{31, 116, 209, 255})) << "plate";
    bool captionInk = false;
    // Rows 58 to 71 stop short of the bottom border in rows 73 to 75, and columns 10 to 49 keep
    // clear of the side borders, so white found here is not the border's.
    for (int x = 10; x < 50; ++x)
        for (int y = 58; y < 72; ++y) captionInk |= badge.at(x, y) == Rgba{255, 255, 255, 255};
    EXPECT_TRUE(captionInk) << "the caption along the lower part";
    auto bad = parseTextureRecipe(nlohmann::json::parse(R"({"path": "P/x", "kind": "text", "text": "x",
        "width": 10, "height": 10, "caption": {"size": 3}})"),
                                  "badge");
    EXPECT_FALSE(bad.ok()) << "a caption needs its text";
}

// Ten digits at 80 pixels are far wider than 120, so this passes only when the text is scaled
// down. With a padding of 4 the outermost pixels must stay empty, while text that was merely
// clipped would leave ink in them.
TEST_F(TextTexture, LongTextShrinksToStayInsideThePadding) {
    TextStyle style;
    style.pixelSize = 80;
    style.padding = 4;
    auto image = renderText(font(), "1234567890", 120, 40, style);
    EXPECT_TRUE(image.anyOpaque({0, 0, 120, 40}));
    EXPECT_TRUE(borderClear(image, {0, 0, 120, 40})) << "the text was cut at the edge";
}

TEST_F(TextTexture, AtlasCellsHoldTheirTextsAndLaterCellsStayBlank) {
    // Four columns by eight rows of 64 by 32 cells, so the atlas comes out 4 * 64 = 256 by 8 * 32
    // = 256.
    AtlasLayout layout{4, 8, 64, 32};
    auto texts = numberLadder(10);
    TextStyle style;
    style.pixelSize = 28;
    style.padding = 2;
    style.outlineWidth = 1;
    auto atlas = renderAtlas(font(), layout, texts, style);
    ASSERT_TRUE(atlas.ok()) << atlas.error();
    ASSERT_EQ(atlas.value().width(), 256);
    ASSERT_EQ(atlas.value().height(), 256);
    for (int i = 0; i < 32; ++i) {
        auto cell = cellRect(layout, i);
        EXPECT_EQ(atlas.value().anyOpaque(cell), i < 10) << "cell " << i;
        EXPECT_TRUE(borderClear(atlas.value(), cell)) << "cell " << i << " bleeds into its neighbours";
    }
    // Cells run along the rows: 5 is column 5 % 4 = 1 and row 5 / 4 = 1, hence x 64 and y 32.
    EXPECT_EQ(cellRect(layout, 5).x, 64);
    EXPECT_EQ(cellRect(layout, 5).y, 32);
}

// The box around the pixels of `rect` with alpha above half.
PixelRect inkBox(const Image& image, const PixelRect& r) {
    // The box starts inside out, with its low edges past the rectangle and its high edges at -1,
    // so the first inked pixel sets all four. A high edge still at -1 means nothing was found.
    int x0 = r.x + r.width, y0 = r.y + r.height, x1 = -1, y1 = -1;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image.at(x, y).a > 127) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Both ends are included, hence the + 1: ink from x 3 to x 5 is 3 wide.
    return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(TextTexture, BlockNumbersFillTheirCellEvenForTheLongestLadderTexts) {
    // As the block numbers are drawn: digits fitted by their ink, trailing letters on a smaller second line.
    TextStyle style;
    style.pixelSize = 100;
    style.padding = 5;
    style.outlineWidth = 6;
    style.fitInk = true;
    style.splitSuffix = true;
    const AtlasLayout layout{4, 1, 128, 128};
    // From a single digit to a text whose last letters go on a second line: "128aq" splits after
    // "128", as the suffix test below shows.
    const std::vector<std::string> texts{"2", "64", "512K", "128aq"};
    auto atlas = renderAtlas(font(), layout, texts, style);
    ASSERT_TRUE(atlas.ok()) << atlas.error();
    for (int i = 0; i < 4; ++i) {
        const PixelRect cell = cellRect(layout, i);
        const PixelRect ink = inkBox(atlas.value(), cell);
        SCOPED_TRACE(texts[static_cast<std::size_t>(i)]);
        // A third of 128 in whole numbers is 42, so even the lone "2" has to be at least 42 pixels
        // wide and high.
        EXPECT_GE(ink.height, cell.height / 3);
        EXPECT_GE(ink.width, cell.width / 3);
        EXPECT_TRUE(borderClear(atlas.value(), cell)) << "the number was cut at the cell's edge";
    }
}

// The cases pin down the rule: "64K" is short enough for one line, "2048" has no letters, and
// "abcd" has no digits to keep on the first line.
TEST(LadderSuffix, OnlyLongTextsEndingInLettersAreSplit) {
    struct Case {
        std::string_view text;
        std::size_t at;
    } cases[] = {{"128aq", 3},
                 {"512K", 3},
                 {"64K", std::string::npos},
                 {"2048", std::string::npos},
                 {"abcd", std::string::npos},
                 {"", std::string::npos}};
    for (const auto& c : cases) EXPECT_EQ(suffixAt(c.text), c.at) << c.text;
}

TEST(Icons, EachPropIsDrawnOnATransparentGroundAndUnknownNamesFail) {
    // Walks the list that drawIcon itself knows, so a newly added icon is checked without a change
    // here.
    for (std::string_view name : iconNames()) {
        auto icon = drawIcon(name, 64, 64);
        ASSERT_TRUE(icon.ok()) << name;
        EXPECT_TRUE(icon.value().anyOpaque({24, 24, 16, 16})) << name << " has nothing in its middle";
        if (name != "tile" && name != "badge") {
            EXPECT_EQ(icon.value().at(0, 0).a, 0) << name << " covers its corner";
        }
    }
    // A plate shrinks the bomb to 0.78 about the middle, so row 4 shows the plate alone, whose top
    // edge lies at about 0.02 * 64 = 1.3 pixels.
    auto plated = drawIcon("bomb", 64, 64, Rgba{200, 50, 120, 255});
    ASSERT_TRUE(plated.ok());
    EXPECT_GT(plated.value().at(32, 4).a, 200) << "the plate reaches the top edge";
    auto unknown = drawIcon("kite", 64, 64);
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("kite"), std::string::npos);
}

TEST_F(TextTexture, AtlasRefusesMoreTextsThanCells) {
    auto atlas = renderAtlas(font(), {2, 2, 16, 16}, {"1", "2", "3", "4", "5"}, TextStyle{});
    ASSERT_FALSE(atlas.ok());
    EXPECT_NE(atlas.error().find("5 texts do not fit 4 cells"), std::string::npos) << atlas.error();
}

TEST(Font, MissingFileFailsWithItsName) {
    auto font = Font::load("no-such-font.ttf");
    ASSERT_FALSE(font.ok());
    EXPECT_NE(font.error().find("no-such-font.ttf"), std::string::npos);
}

// Entry i is 2 to the power i + 1, written in the largest unit that fits: entry 8 is 512, entry 9
// is 1024 and so "1K", entry 29 is 2^30 and so "1G".
TEST(NumberLadder, DoublesAndSwitchesUnitAtEachThousandTwentyFour) {
    auto ladder = numberLadder(31);
    ASSERT_EQ(ladder.size(), 31u);
    EXPECT_EQ(ladder[0], "2");
    EXPECT_EQ(ladder[8], "512");
    EXPECT_EQ(ladder[9], "1K");
    EXPECT_EQ(ladder[18], "512K");
    EXPECT_EQ(ladder[19], "1M");
    EXPECT_EQ(ladder[29], "1G");
    EXPECT_TRUE(numberLadder(0).empty());
}

TEST(Png, RoundTripsPixelsAndRepeatsExactly) {
    // Width and height differ and the set pixels are opposite corners, so swapped axes or a
    // flipped image would show.
    Image image(5, 3);
    image.set(0, 0, {255, 0, 0, 255});
    image.set(4, 2, {10, 20, 30, 40});
    auto png = encodePng(image);
    ASSERT_GT(png.size(), 8u);
    // Equal pixels have to give equal bytes: the generator compares bytes to decide whether a file
    // is rewritten.
    EXPECT_EQ(png, encodePng(image));
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb return RGBA whatever the file holds; `channels` receives the
    // file's own count. The buffer has to go back through stbi_image_free.
    unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(std::equal(image.bytes().begin(), image.bytes().end(), pixels));
    stbi_image_free(pixels);
    // An empty result is how encodePng reports an image it cannot encode.
    EXPECT_TRUE(encodePng(Image(0, 0)).empty());
}

TEST(Image, BlendingOverTransparentKeepsTheColour) {
    Image image(1, 1);
    // Half of 255 is 127.5, rounded to 128. The colour must come through unchanged, not darkened
    // by the transparent pixel below it.
    image.blend(0, 0, {200, 100, 50, 255}, 0.5f);
    EXPECT_EQ(image.at(0, 0), (Rgba{200, 100, 50, 128}));
    image.blend(5, 5, {1, 2, 3, 255}, 1.0f); // outside: ignored
}

// Rounded frames: transparent beyond the rounded corners, the border colour along the edge, the fill inside, the
// lower lip shaded; a blurred frame fades out smoothly towards the image's edge.
TEST(FrameTexture, RoundedCornersBorderFillAndSoftEdges) {
    // With a border of 4 on 64 pixels the bottom border is rows 60 to 63 and the shade of 6 above
    // it rows 54 to 59, which is why row 56 is black and row 62 red.
    auto recipe = parseTextureRecipe(nlohmann::json::parse(R"({"path": "UI/panel", "kind": "frame", "width": 64,
        "height": 64, "radius": 16, "color": "#FFFFFF", "border": {"width": 4, "color": "#FF0000"},
        "shade": {"height": 6, "color": "#000000FF"}})"),
                                     "frame");
    ASSERT_TRUE(recipe.ok()) << recipe.error();
    const Image frame = renderFrame(64, 64, recipe.value().frame);
    EXPECT_EQ(frame.at(1, 1).a, 0) << "cut away at the rounded corner";
    EXPECT_EQ(frame.at(32, 32), (Rgba{255, 255, 255, 255})) << "fill";
    EXPECT_EQ(frame.at(1, 32), (Rgba{255, 0, 0, 255})) << "border along the edge";
    EXPECT_EQ(frame.at(32, 56), (Rgba{0, 0, 0, 255})) << "the lower lip, above the border";
    EXPECT_EQ(frame.at(32, 62), (Rgba{255, 0, 0, 255}));

    FrameStyle soft;
    soft.radius = 8;
    soft.blur = 8;
    soft.fill = {0, 0, 0, 255};
    const Image shadow = renderFrame(64, 64, soft);
    EXPECT_EQ(shadow.at(32, 32).a, 255);
    // Starts above the largest alpha, so the first comparison holds.
    int previous = 256;
    for (int x = 16; x >= 0; x -= 2) {
        const int alpha = shadow.at(x, 32).a;
        EXPECT_LE(alpha, previous) << "fades out towards the edge at x " << x;
        previous = alpha;
    }
    EXPECT_GT(shadow.at(8, 32).a, 0);
    EXPECT_LT(shadow.at(8, 32).a, 255);
    EXPECT_LE(shadow.at(0, 32).a, 2) << "all but gone at the edge";
}

struct BadTextures {
    const char* text;
    const char* expected;
};
// gtest finds this by argument-dependent lookup and describes a parameter with it; without it a
// failure would show the struct's raw bytes.
void PrintTo(const BadTextures& c, std::ostream* os) {
    *os << c.expected;
}
class MalformedTextures : public testing::TestWithParam<BadTextures> {};

TEST_P(MalformedTextures, FailsNamingTheProblem) {
    auto list = parseTextureList(GetParam().text, "textures.json");
    ASSERT_FALSE(list.ok());
    EXPECT_NE(list.error().find(GetParam().expected), std::string::npos) << list.error();
}

// Some cases break limits that follow from several values together: a blur of 10 on a 20 pixel
// frame, or a ladder of 3 texts in 2 * 1 = 2 cells. The missing width has to be reported with the
// entry's index and path, so that it can be found in a long list.
INSTANTIATE_TEST_SUITE_P(
    Texture, MalformedTextures,
    testing::Values(
        BadTextures{R"({"textures": {})", "malformed JSON"}, BadTextures{R"({"images": []})", "\"textures\" list"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"sprite"}]})", "'sprite' is unknown"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"frame","width":20,"height":20,"blur":10}]})",
                    "leaves no shape"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"text","height":9,"text":"x"}]})",
                    "texture 0 (\"T/a\"): 'width' is missing"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"text","width":9,"height":9,"text":""}]})",
                    "'text' must not be empty"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"text","width":9,"height":9,"text":"x","color":"red"}]})",
                    "'color'"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"text","width":9,"height":9,"text":"x",
                                      "outline":{"width":-1}}]})",
                    "outline: 'width'"},
        BadTextures{
            R"({"textures": [{"path":"T/a","kind":"atlas","columns":2,"rows":1,"cellWidth":8,"cellHeight":8}]})",
            "'ladder' must be given"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"atlas","columns":2,"rows":1,"cellWidth":8,"cellHeight":8,
                                      "ladder":3}]})",
                    "3 texts do not fit 2 cells"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"atlas","columns":2,"rows":1,"cellWidth":8,"cellHeight":8,
                                      "texts":["1",2]}]})",
                    "only strings"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"atlas","columns":1.5,"rows":1,"cellWidth":8,
                                      "cellHeight":8,"texts":[]}]})",
                    "whole number"},
        BadTextures{R"({"textures": [{"path":"T/a.png","kind":"text","width":9,"height":9,"text":"x"}]})", "extension"},
        BadTextures{R"({"textures": [{"path":"T/a","kind":"icon","icon":"kite","width":9,"height":9}]})",
                    "'kite' is not an icon"}));

} // namespace
} // namespace platform::assetgen
