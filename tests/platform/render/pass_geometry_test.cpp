/*
 * Checks the quads computed for UI images and for lines without drawing anything. Images are laid
 * into a unit square, where area, covered points and uv can be compared with plain numbers, and
 * then into rects given by four screen corners. Lines are built for a camera looking along z, so
 * that widths can be read off as differences in y. The vertices come in groups of four, and the
 * helpers walk them in that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/line_renderer.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/effects_pass.hpp"
#include "platform/render/ui_pass.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/image.hpp"

using namespace platform;

namespace {

// The unit square drawn into itself: quad positions equal their uv.
constexpr std::array<Vec2, 4> kUnitCorners{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};

// Shoelace formula for each quad: the unit square sums to 2 and halves to 1. The absolute value
// makes the winding irrelevant, while pieces that overlap would count twice and show up as too
// large an area.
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

// Whether a point lies inside one of the convex pieces.
bool covers(const std::vector<QuadVertex>& quads, Vec2 p) {
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
        bool positive = false, negative = false;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec3 a = quads[q + i].position, b = quads[q + (i + 1) % 4].position;
            // A quad may repeat a corner to stand for a triangle. Such an edge has no direction
            // and says nothing about the side, so it is left out.
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) < 1e-6f) continue;
            const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            positive |= side > 1e-6f;
            negative |= side < -1e-6f;
        }
        // Inside a convex piece the point is on the same side of all edges, whichever way the
        // piece is wound. A point lying on an edge sets neither flag and counts as inside.
        if (!(positive && negative)) return true;
    }
    return false;
}

// The world is declared before the image because members are initialised in order and the
// reference points to a component created in that world.
class ImageGeometryTest : public ::testing::Test {
protected:
    World world;
    Image& image = world.createObject("Image").addComponent<Image>();
};

TEST_F(ImageGeometryTest, FillsCoverTheirAmountFromTheirOrigin) {
    struct Case {
        const char* label;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vec2 inside, outside;
    };
    // A quarter of a 360 fill from the bottom, clockwise, sweeps from the bottom centre towards
    // the left. It covers the lower left quadrant, so the area is 0.25, (0.2, 0.2) is inside and
    // (0.8, 0.2) is not. Counter-clockwise swaps the two points.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
        {"360 bottom clockwise", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},
        {"360 bottom counter-clockwise", FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}},
        {"360 top clockwise, half", FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {"360 left clockwise, three quarters",
         FillMethod::Radial360,
         1,
         true,
         0.75f,
         0.75f,
         {0.8f, 0.8f},
         {0.2f, 0.2f}},
        {"180 bottom clockwise, half", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {"90 bottom-left clockwise, half", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {"90 top-right counter-clockwise, half",
         FillMethod::Radial90,
         2,
         false,
         0.5f,
         0.5f,
         {0.2f, 0.8f},
         {0.8f, 0.2f}},
        {"360 full", FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0.5f, 0.5f}, {2, 2}},
    };
    image.setType(ImageType::Filled);
    for (const Case& c : cases) {
        // One image serves all the rows, so each row sets all four fill properties and nothing
        // carries over from the row before.
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        image.setFillClockwise(c.clockwise);
        image.setFillAmount(c.amount);
        const auto quads = imageQuads(image, kUnitCorners, {1, 1}, Color::white());
        EXPECT_NEAR(area(quads), c.area, 1e-4f) << c.label;
        EXPECT_TRUE(covers(quads, c.inside)) << c.label;
        EXPECT_FALSE(covers(quads, c.outside)) << c.label;
        // As the corners are the unit square, any cut through the quad must keep uv equal to
        // position; otherwise a partial fill would stretch the sprite.
        for (const auto& v : quads) {
            EXPECT_NEAR(v.uv.x, v.position.x, 1e-5f) << c.label << ": uv follows the sprite";
            EXPECT_NEAR(v.uv.y, v.position.y, 1e-5f) << c.label;
        }
    }
    image.setFillAmount(0);
    EXPECT_TRUE(imageQuads(image, kUnitCorners, {1, 1}, Color::white()).empty()) << "an empty fill draws nothing";
    // The amount is still 0 here, so a full area shows that the simple type disregards it.
    image.setType(ImageType::Simple);
    EXPECT_NEAR(area(imageQuads(image, kUnitCorners, {1, 1}, Color::white())), 1.0f, 1e-5f)
        << "only filled images use the amount";
}

TEST_F(ImageGeometryTest, PlacedOnTheScreenCornersAndFittedWhenKeepingTheAspect) {
    // A rect of 200 x 100 at (100, 50), turned a quarter: its bottom edge runs upwards on screen.
    const std::array<Vec2, 4> turned{Vec2{200, 50}, Vec2{100, 50}, Vec2{100, 250}, Vec2{200, 250}};
    // Corners are passed as bottom left, top left, top right, bottom right, but the quad goes
    // bottom left, bottom right and on around. Vertex 1 is therefore the last corner passed, (200,
    // 250).
    auto quads = imageQuads(image, turned, {200, 100}, Color::red());
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].position, Vec3(200, 50, 0));
    EXPECT_EQ(quads[1].position, Vec3(200, 250, 0)) << "uv (1, 0) at the rect's bottom-right corner";
    EXPECT_EQ(quads[0].color, Color::red());

    const std::array<Vec2, 4> square{Vec2{0, 0}, Vec2{0, 100}, Vec2{100, 100}, Vec2{100, 0}};
    image.setPreserveAspect(true);
    // A 200 x 100 sprite in a 100 x 100 rect shrinks to 100 x 50. The remaining 50 is split into
    // two bands of 25, so it spans y from 25 to 75.
    quads = imageQuads(image, square, {100, 100}, Color::white(), Vec2{200, 100});
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].position, Vec3(0, 25, 0)) << "a wide sprite is centred with bands above and below";
    EXPECT_EQ(quads[2].position, Vec3(100, 75, 0));
    quads = imageQuads(image, square, {100, 100}, Color::white(), std::nullopt);
    EXPECT_EQ(quads[2].position, Vec3(100, 100, 0)) << "unknown sprite size: the whole rect";
}

// The line runs along x and the camera looks along z, which leaves y as the direction of the
// width.
TEST(LineGeometryTest, StripFacesTheCameraWithWidthColourAndOffsetAlongIt) {
    World world;
    SceneObject& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 0, -10});
    auto& camera = eye.addComponent<Camera>();
    auto& line = world.createObject("Line").addComponent<LineRenderer>();
    line.setPoints({{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    // Full widths, whereas the checks use halves: 0.1 at the start, 0.3 at the end, and at the
    // middle point (0.2 + 0.6) / 2 / 2 = 0.2.
    line.setWidths(0.2f, 0.6f);
    line.setColors(Color::red(), Color::blue());
    line.setTextureOffset({0.25f, 0});

    std::vector<QuadVertex> quads;
    appendLineQuads(line, camera, quads);
    ASSERT_EQ(quads.size(), 8u) << "one quad per segment";
    auto halfWidth = [](const QuadVertex& a, const QuadVertex& b) { return std::abs(a.position.y - b.position.y) / 2; };
    // Quads go: start right, end right, end left, start left.
    EXPECT_NEAR(halfWidth(quads[0], quads[3]), 0.1f, 1e-5f);
    // Vertices 5 and 6 are the end pair of the second quad, which starts at index 4.
    EXPECT_NEAR(halfWidth(quads[5], quads[6]), 0.3f, 1e-5f);
    EXPECT_NEAR(halfWidth(quads[1], quads[2]), 0.2f, 1e-5f) << "the middle point has the middle width";
    for (const auto& v : quads)
        EXPECT_NEAR(v.position.z, 0.0f, 1e-5f) << "across the line in the plane facing the camera";
    EXPECT_EQ(quads[0].color, Color::red());
    EXPECT_EQ(quads[5].color, Color::blue());
    EXPECT_NEAR(quads[0].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(quads[5].uv.x, 1.25f, 1e-5f) << "u runs 0..1 along the line, shifted by the offset";

    line.setPoints({{0, 0, 0}});
    // Emptied first, so that the check sees only what the one-point line adds.
    quads.clear();
    appendLineQuads(line, camera, quads);
    EXPECT_TRUE(quads.empty()) << "one point draws nothing";
}

} // namespace
