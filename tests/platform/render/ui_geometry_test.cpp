/*
 * Checks the geometry behind UI drawing without a window or a GL context: how an image becomes
 * quads, how quads are cut to a clip, and in which order a batcher sends its draws. Quads travel
 * as flat lists of vertices, four to a quad, so the tests index them as quad * 4 + corner and
 * measure them with area(). The batcher tests flush into a context that writes each draw down as a
 * short string, which makes the order of calls directly comparable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/quad_clip.hpp"
#include "platform/render/ui_batcher.hpp"
#include "platform/render/ui_pass.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/image.hpp"

using namespace platform;

namespace {

// Maps with the identity transform, so the corners are those of the rect itself.
std::array<Vec2, 4> cornersOf(Rect r) {
    return mapCorners(Affine2{}, r);
}

// Sums the area of each quad by the shoelace formula, with the sign dropped so that winding does
// not matter. A 10 by 10 square gives a cross sum of 200 and an area of 100. A triangle stored as
// a quad with a repeated corner also comes out right, since the repeated edge adds 0. Overlapping
// quads are counted twice, so a matching total also speaks against overlaps.
float area(const std::vector<QuadVertex>& quads) {
    float total = 0;
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
        float twice = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec3 a = quads[q + i].position, b = quads[q + (i + 1) % 4].position;
            twice += a.x * b.y - b.x * a.y;
        }
        total += std::abs(twice) * 0.5f;
    }
    return total;
}

// The world is declared first because the image's initialiser creates its object in it.
struct ImageQuadsTest : ::testing::Test {
    World world;
    Image& image = world.createObject("Frame").addComponent<Image>();
};

TEST_F(ImageQuadsTest, SlicedFramesKeepTheirCornersAndStretchTheirMiddle) {
    image.setType(ImageType::Sliced);
    image.setBorder({24, 24, 24, 24});
    image.setPixelsPerUnitMultiplier(2); // a 64 px sprite made at twice the size: 12-unit corners
    const auto quads = imageQuads(image, cornersOf({0, 0, 300, 100}), {300, 100}, Color::white(), Vec2{64, 64});
    // Three rows of three quads, four vertices each, counted row by row from the bottom left. Quad
    // 4 is therefore the middle one, and its vertices start at index 16.
    ASSERT_EQ(quads.size(), 9u * 4);
    EXPECT_EQ(quads[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(quads[2].position, Vec3(12, 12, 0)) << "the bottom-left corner is not stretched";
    // The uv still uses the border in sprite pixels, 24 of 64, although the corner on screen is 24
    // / 2 = 12 units.
    EXPECT_EQ(quads[2].uv, Vec2(24.0f / 64, 24.0f / 64));
    EXPECT_EQ(quads[4 * 4].position, Vec3(12, 12, 0)) << "the middle spans the rest";
    // The opposite corner of the middle: 300 - 12 and 100 - 12.
    EXPECT_EQ(quads[4 * 4 + 2].position, Vec3(288, 88, 0));
    EXPECT_FLOAT_EQ(area(quads), 300 * 100);

    image.setFillCenter(false);
    EXPECT_EQ(imageQuads(image, cornersOf({0, 0, 300, 100}), {300, 100}, Color::white(), Vec2{64, 64}).size(), 8u * 4);
    image.setFillCenter(true);
    // A rect narrower than two borders: they shrink together and the middle column goes.
    const auto narrow = imageQuads(image, cornersOf({0, 0, 16, 100}), {16, 100}, Color::white(), Vec2{64, 64});
    // Two borders of 12 need 24 units but the width is 16, so each becomes 8 and two columns of
    // three rows remain. The height of 100 has room, so the vertical border stays 12.
    EXPECT_EQ(narrow.size(), 6u * 4);
    EXPECT_EQ(narrow[2].position, Vec3(8, 12, 0));
    EXPECT_EQ(imageQuads(image, cornersOf({0, 0, 300, 100}), {300, 100}, Color::white()).size(), 4u)
        << "no sprite size: drawn whole";
}

TEST_F(ImageQuadsTest, AtlasCellsCountFromTheTopLeftAndScaleTheNativeSize) {
    image.setAtlasCell(4, 2, 5); // second row, second column
    // Index 5 in a grid of 4 columns is row 1, column 1, counted from the top. As v grows upwards,
    // the cell starts at v = 1 - 2 / 2 = 0 and at u = 1 / 4.
    EXPECT_EQ(image.uvRect(), Rect(0.25f, 0, 0.25f, 0.5f));
    const auto quads = imageQuads(image, cornersOf({0, 0, 10, 10}), {10, 10}, Color::white());
    EXPECT_EQ(quads[0].uv, Vec2(0.25f, 0));
    EXPECT_EQ(quads[2].uv, Vec2(0.5f, 0.5f));
    image.setStoredNativeSize({64, 64});
    EXPECT_EQ(image.nativeSize(), Vec2(64, 64)) << "without sprite sizes the stored one";
    // The grid has 4 * 2 = 8 cells, so the last valid index is 7 and 8 is the first one outside.
    image.setAtlasCell(4, 2, 8);
    EXPECT_EQ(image.uvRect(), Rect(0, 0, 1, 1)) << "outside the grid: the whole texture";
    // A grid with more cells than an int holds: the count used to overflow.
    image.setAtlasCell(65536, 65536, 65537);
    // The grid has 2^32 cells, and index 65537 is row 1, column 1. The values are exact in a float
    // because the divisor is a power of two.
    EXPECT_EQ(image.uvRect(), Rect(1.0f / 65536, 1.0f - 2.0f / 65536, 1.0f / 65536, 1.0f / 65536));
}

TEST(QuadClip, QuadsAreCutToTheClipWithTheirUvAndTrianglesStayExact) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const std::vector<QuadVertex> quad{
        {{0, 0, 0}, {0, 0}, red}, {{100, 0, 0}, {1, 0}, blue}, {{100, 50, 0}, {1, 1}, blue}, {{0, 50, 0}, {0, 1}, red}};
    std::vector<QuadVertex> out;
    // The clip runs from (50, 10) to (150, 110), so the part left of the 100 by 50 quad is (50,
    // 10) to (100, 50).
    clipQuads(quad, {50, 10, 100, 100}, out);
    ASSERT_EQ(out.size(), 4u) << "an axis-aligned quad stays one quad";
    EXPECT_EQ(out[0].position, Vec3(50, 10, 0));
    // The new corner lies halfway across and 10 / 50 of the way up. Colour is interpolated as
    // well, halfway from red to blue.
    EXPECT_EQ(out[0].uv, Vec2(0.5f, 0.2f));
    EXPECT_EQ(out[0].color, Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(out[2].position, Vec3(100, 50, 0));

    out.clear();
    clipQuads(quad, {200, 0, 10, 10}, out);
    EXPECT_TRUE(out.empty()) << "wholly outside";
    // No clear is needed before this call, because the one above left the list empty.
    clipQuads(quad, {-10, -10, 500, 500}, out);
    EXPECT_EQ(out, quad) << "wholly inside: as it was";

    // A diamond (turned square) cut through its middle keeps exactly half its area, as triangles drawn as quads.
    const std::vector<QuadVertex> diamond{
        {{50, 0, 0}, {0, 0}, red}, {{100, 50, 0}, {1, 0}, red}, {{50, 100, 0}, {1, 1}, red}, {{0, 50, 0}, {0, 1}, red}};
    out.clear();
    clipQuads(diamond, {0, 0, 50, 100}, out);
    // The whole diamond has an area of 100 * 100 / 2 = 5000. Left of x 50 remains a triangle of
    // 100 by 50 / 2 = 2500.
    EXPECT_NEAR(area(out), 2500.0f, 1e-2f);
    for (const QuadVertex& v : out) {
        EXPECT_LE(v.position.x, 50.0f + 1e-4f);
        // uv stays the same affine map of the position: u - v = (x - 50) / 50 along the diamond.
        EXPECT_NEAR(v.uv.x - v.uv.y, (v.position.x - 50) / 50, 1e-4f);
    }
}

// Records what a batcher sends.
struct RecordingContext final : RenderContext {
    std::vector<std::string> calls;
    RenderStage stage() const override { return RenderStage::Overlay; }
    const Camera* camera() const override { return nullptr; }
    Vec2 targetSize() const override { return {540, 960}; }
    // Notes the texture, the number of quads and whether a clip is set on the context at the
    // moment of the call, so the clip must be in place before the draw.
    void drawQuads(std::span<const QuadVertex> v, std::string_view texture, BlendMode) override {
        calls.push_back(std::string(texture.empty() ? "plain" : texture) + " x" + std::to_string(v.size() / 4) +
                        (clipRect() ? " clipped" : ""));
    }
    void drawText(const TextRun& run, const Mat4&, Color) override {
        calls.push_back("text " + std::to_string(run.glyphs.size()));
    }
    void drawMesh(const MeshShape&, const Mat4&, const Material&) override {}
    FontAtlas* fonts() override { return nullptr; }
};

// One quad with its corners anticlockwise from the bottom left, and uv running from 0 to 1 along
// with them.
std::vector<QuadVertex> rect(Rect r) {
    return {{{r.x, r.y, 0}, {0, 0}, Color::white()},
            {{r.xMax(), r.y, 0}, {1, 0}, Color::white()},
            {{r.xMax(), r.yMax(), 0}, {1, 1}, Color::white()},
            {{r.x, r.yMax(), 0}, {0, 1}, Color::white()}};
}

TEST(UiBatching, WidgetsThatDoNotOverlapShareCallsAndOverlapsKeepTheirOrder) {
    TextRun label;
    label.glyphs.push_back({{0, 0}, {10, 10}});
    UiBatcher batcher;
    RecordingContext context;
    // Three list rows: a background, an icon on it, a label on it.
    for (int row = 0; row < 3; ++row) {
        // Rows are 100 apart but 90 high, so they do not touch. Within a row the icon ends at x 50
        // and the label starts at 60, so both overlap the background but not each other.
        const float y = 100.0f * static_cast<float>(row);
        batcher.addQuads(rect({0, y, 300, 90}), "row", BlendMode::Alpha, std::nullopt);
        batcher.addQuads(rect({10, y + 10, 40, 40}), "icon", BlendMode::Alpha, std::nullopt);
        batcher.addText(label, Mat4::translation({60, y + 20, 0}), Color::white(), std::nullopt);
    }
    batcher.flush(context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"row x1", "row x1", "row x1", "icon x1", "icon x1", "icon x1",
                                                       "text 1", "text 1", "text 1"}))
        << "one batch per kind (the renderer joins neighbours with the same texture)";

    // An icon over a label over a background: the order is kept where they overlap.
    batcher.addQuads(rect({0, 0, 100, 100}), "row", BlendMode::Alpha, std::nullopt);
    batcher.addText(label, Mat4::translation({5, 5, 0}), Color::white(), std::nullopt);
    // This one lies over the label at (5, 5) to (15, 15), so it cannot join the first background's
    // batch without slipping under the text.
    batcher.addQuads(rect({0, 0, 20, 20}), "row", BlendMode::Alpha, std::nullopt);
    batcher.addQuads(rect({500, 500, 20, 20}), "row", BlendMode::Alpha, {Rect{0, 0, 100, 100}});
    // It overlaps the first background but not the label, so it can move ahead of the text while
    // still being drawn after that background.
    batcher.addQuads(rect({50, 50, 20, 20}), "row", BlendMode::Alpha, {Rect{0, 0, 100, 100}});
    context.calls.clear();
    batcher.flush(context);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"row x1", "row x1 clipped", "text 1", "row x1"}))
        << "the clipped-away quad is dropped; the clipped one joins the background's batch";
    EXPECT_TRUE(batcher.empty());
    // The flush must take its clip off the context again, or later draws would be cut by it.
    EXPECT_FALSE(context.clipRect());
}

} // namespace
