/*
 * Checks the camera placement that frames a set of points inside a region of the screen, and the
 * region calculation that keeps that framing clear of HUD rectangles. The fit is verified by a
 * round trip: corner points go through fitPerspectivePosition, the returned position is fed to a
 * separate projection written here, and the resulting extents are compared with the requested
 * region. The region calculation is compared with hand-worked edges in NDC, where -1 to 1 spans
 * the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/camera_fit.hpp"

using namespace platform;

namespace {

// Extents start inverted so that the first point replaces all of them; with no points they stay
// inverted.
struct Projected {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, nearest = 1e9f;
};

// Where the points land in NDC for a camera at `position` (the same projection the renderer uses).
Projected project(Quat rotation, Vec3 position, float fieldOfView, float aspect, const std::vector<Vec3>& points) {
    // The offset to each point is measured along the camera's own axes, so z below is depth along
    // the view direction, not world z.
    const Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up(), forward = rotation * Vec3::forward();
    // The field of view is vertical and in degrees; the horizontal half-extent follows from the
    // aspect.
    const float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f), tx = ty * aspect;
    Projected out;
    for (Vec3 p : points) {
        const Vec3 d = p - position;
        const float z = Vec3::dot(d, forward);
        const float x = Vec3::dot(d, right) / (z * tx), y = Vec3::dot(d, up) / (z * ty);
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.bottom = std::min(out.bottom, y);
        out.top = std::max(out.top, y);
        // A point behind the camera has negative z, which flips the signs of x and y and could
        // still land within range, so callers need to check nearest too.
        out.nearest = std::min(out.nearest, z);
    }
    return out;
}

std::vector<Vec3> boxCorners(Vec3 lo, Vec3 hi) {
    std::vector<Vec3> out;
    // Bits 0, 1 and 2 of c pick hi or lo for x, y and z: c = 5 gives {hi.x, lo.y, hi.z}.
    for (int c = 0; c < 8; ++c) out.push_back({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
    return out;
}

} // namespace

TEST(CameraFit, ThePlayAreaFitsEveryScreenShapeTightlyOnOneAxis) {
    // The play area and the lane in front of it, seen from above and behind as in the play scene.
    const std::vector<Vec3> points = boxCorners({-7, 0, -10}, {7, 1.5f, 7});
    const Quat rotation = Quat::euler(55, 0, 0);
    const ViewRegion fullView;
    const ViewRegion underHud{-1, 1, -0.7f, 0.6f};
    struct Case {
        const char* name;
        float aspect;
        ViewRegion region;
    };
    for (const Case& c :
         {Case{"9:16", 540.0f / 960, fullView}, Case{"20:9", 1080.0f / 2400, fullView},
          Case{"16:9 landscape", 960.0f / 540, fullView}, Case{"square", 1.0f, fullView},
          Case{"9:16 under a HUD", 540.0f / 960, underHud}, Case{"landscape under a HUD", 960.0f / 540, underHud}}) {
        const Vec3 at = fitPerspectivePosition(rotation, 52, c.aspect, points, c.region, 0.3f);
        const Projected p = project(rotation, at, 52, c.aspect, points);
        // Absorbs float rounding where a point lies exactly on the region's edge.
        constexpr float kSlack = 1e-3f;
        EXPECT_GE(p.left, c.region.left - kSlack) << c.name;
        EXPECT_LE(p.right, c.region.right + kSlack) << c.name;
        EXPECT_GE(p.bottom, c.region.bottom - kSlack) << c.name;
        EXPECT_LE(p.top, c.region.top + kSlack) << c.name;
        EXPECT_GT(p.nearest, 0.3f) << c.name;
        // As close as it can be: one axis touches both edges of the region, the other is centred.
        const bool widthFills =
            std::fabs(p.left - c.region.left) < 0.01f && std::fabs(p.right - c.region.right) < 0.01f;
        const bool heightFills =
            std::fabs(p.bottom - c.region.bottom) < 0.01f && std::fabs(p.top - c.region.top) < 0.01f;
        EXPECT_TRUE(widthFills || heightFills) << c.name;
        // Equal gaps on both sides mean centred within the region, which under the HUD is not the
        // screen's centre.
        if (!widthFills) {
            EXPECT_NEAR(p.left - c.region.left, c.region.right - p.right, 0.01f) << c.name;
        }
        if (!heightFills) {
            EXPECT_NEAR(p.bottom - c.region.bottom, c.region.top - p.top, 0.01f) << c.name;
        }
        // Tall screens fill the width, wide ones the height.
        if (c.aspect < 0.7f) {
            EXPECT_TRUE(widthFills) << c.name;
        }
        // The square case falls between the two thresholds, so either axis may fill there.
        if (c.aspect > 1.5f) {
            EXPECT_TRUE(heightFills) << c.name;
        }
    }
}

TEST(CameraFit, NoPointsLeaveTheCameraAtTheOrigin) {
    EXPECT_EQ(fitPerspectivePosition(Quat::identity(), 60, 1, {}, {}, 0.3f), Vec3::zero());
}

TEST(CameraFit, HudPanelsAreCutFromTheEdgeThatLosesLeast) {
    const Vec2 origin{0, 0}, size{1000, 2000};
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        ViewRegion expected;
    };
    // Rects are x, y, width, height in pixels with y going up. The band starts at 1800 of 2000, so
    // top = 2 * 1800 / 2000 - 1 = 0.8. The badge could be cleared by losing 200 of 1000 from the
    // left or 100 of 2000 from the top; the top loses the smaller share, giving 0.9.
    const std::vector<Case> cases{
        {"nothing", {}, {-1, 1, -1, 1}},
        {"a band along the top", {{0, 1800, 1000, 200}}, {-1, 1, -1, 0.8f}},
        {"a bar along the bottom and a badge at the top left",
         {{0, 0, 1000, 300}, {0, 1900, 200, 100}},
         {-1, 1, -0.7f, 0.9f}},
        {"a column at the right", {{900, 0, 100, 2000}}, {-1, 0.8f, -1, 1}},
        {"off screen", {{-500, -500, 100, 100}}, {-1, 1, -1, 1}},
    };
    for (const Case& c : cases) {
        const ViewRegion r = regionClearOf(origin, size, c.rects);
        EXPECT_NEAR(r.left, c.expected.left, 1e-4f) << c.name;
        EXPECT_NEAR(r.right, c.expected.right, 1e-4f) << c.name;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-4f) << c.name;
        EXPECT_NEAR(r.top, c.expected.top, 1e-4f) << c.name;
    }
    // A screen with no area must still yield a region that has some.
    EXPECT_FALSE(regionClearOf(origin, {0, 0}, {}).empty());
}
