/*
 * Places a perspective camera so that a set of world points fits the part of the view that UI
 * rects leave free. CameraFit gathers the points and rects, regionClearOf turns the rects into a
 * free region, and fitPerspectivePosition solves for the position. That solution first finds the
 * distance, then the sideways shifts, which depend on it. The result is cached with its inputs,
 * since the distance search compares all pairs of points.
 */
#include "platform/render/camera_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/camera.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/rect_layout.hpp"

namespace platform {
namespace {

constexpr float kHuge = std::numeric_limits<float>::max();

// How far back along the view axis the camera must stand (from the reference point) for coordinates `across` (along
// one screen axis) at `depth` (along the view) to fit between `lo` and `hi` (NDC), `slope` being the tangent of that
// axis's half field of view. Every pair of points bounds it from below.
float fitAxis(std::span<const float> across, std::span<const float> depth, float lo, float hi, float slope) {
    float distance = -kHuge;
    const float width = (hi - lo) * slope;
    for (std::size_t i = 0; i < across.size(); ++i) {
        for (std::size_t j = 0; j < across.size(); ++j)
            distance = std::max(distance, (across[i] - across[j] - slope * (hi * depth[i] - lo * depth[j])) / width);
    }
    return distance;
}

// The sideways shift, at that distance, that leaves equal room on both sides in NDC. Every point's NDC falls as the
// shift grows, so the difference of the two margins does too: bisection between the shifts that keep all points in.
float centredShift(std::span<const float> across, std::span<const float> depth, float distance, float lo, float hi,
                   float slope) {
    float low = -kHuge, high = kHuge;
    for (std::size_t i = 0; i < across.size(); ++i) {
        // The `hi` edge sets the smallest shift allowed and the `lo` edge the largest.
        low = std::max(low, across[i] - hi * slope * (depth[i] + distance));
        high = std::min(high, across[i] - lo * slope * (depth[i] + distance));
    }
    // On the axis that decided the distance the two limits meet, and rounding can even cross them;
    // there is nothing left to search.
    if (!(low < high)) return 0.5f * (low + high);
    auto imbalance = [&](float shift) {
        float least = kHuge, most = -kHuge;
        for (std::size_t i = 0; i < across.size(); ++i) {
            const float ndc = (across[i] - shift) / (slope * std::max(depth[i] + distance, kEpsilon));
            least = std::min(least, ndc);
            most = std::max(most, ndc);
        }
        // Room at the `lo` side minus room at the `hi` side. A positive result means the points
        // sit too far towards `hi`, so the shift must grow.
        return (least - lo) - (hi - most);
    };
    // A fixed number of halvings, more than a float's precision can use, so the loop ends without
    // a tolerance test.
    for (int step = 0; step < 48; ++step) {
        const float middle = 0.5f * (low + high);
        (imbalance(middle) > 0.0f ? low : high) = middle;
    }
    return 0.5f * (low + high);
}

} // namespace

Vec3 fitPerspectivePosition(Quat rotation, float fieldOfView, float aspect, std::span<const Vec3> points,
                            ViewRegion region, float nearClip) {
    if (points.empty()) return Vec3::zero();
    const Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up(), forward = rotation * Vec3::forward();
    // Depths and offsets are taken from the points' average, which keeps the numbers small when
    // the scene lies far from the world origin.
    Vec3 centre = Vec3::zero();
    for (Vec3 p : points) centre += p;
    centre = centre / static_cast<float>(points.size());
    std::vector<float> xs, ys, zs;
    for (Vec3 p : points) {
        const Vec3 d = p - centre;
        xs.push_back(Vec3::dot(d, right));
        ys.push_back(Vec3::dot(d, up));
        zs.push_back(Vec3::dot(d, forward));
    }
    // A region with no area would make the fit divide by zero or a negative width, so the whole
    // view is used instead.
    if (region.empty()) region = {};
    const float ty = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    const float tx = ty * std::max(aspect, kEpsilon);
    float distance =
        std::max(fitAxis(xs, zs, region.left, region.right, tx), fitAxis(ys, zs, region.bottom, region.top, ty));
    // Each point's final depth is z + distance. A point at z -2 with near plane 0.3 therefore
    // needs at least 2.3. This must be settled before the shifts are computed.
    for (float z : zs) distance = std::max(distance, nearClip - z);
    const float a = centredShift(xs, zs, distance, region.left, region.right, tx);
    const float b = centredShift(ys, zs, distance, region.bottom, region.top, ty);
    return centre + right * a + up * b - forward * distance;
}

// Each rect cuts what earlier ones left, so their order can matter. In a 540x960 viewport, a
// full-width band from y 860 to 960 costs 100/960 at the top and everything at the other edges, so
// the top drops to 860, or about 0.79 in NDC. Equal losses go to top, bottom, left, then right.
ViewRegion regionClearOf(Vec2 viewportOrigin, Vec2 viewportSize, std::span<const Rect> rects) {
    if (viewportSize.x <= 0.0f || viewportSize.y <= 0.0f) return {};
    // In viewport pixels: the region still free.
    float left = 0.0f, right = viewportSize.x, bottom = 0.0f, top = viewportSize.y;
    for (const Rect& screen : rects) {
        const float x0 = screen.x - viewportOrigin.x, x1 = screen.xMax() - viewportOrigin.x;
        const float y0 = screen.y - viewportOrigin.y, y1 = screen.yMax() - viewportOrigin.y;
        // Rects that merely touch the free region's edge, or lie in a part already cut away, take
        // nothing.
        if (x1 <= left || x0 >= right || y1 <= bottom || y0 >= top) continue;
        const float width = right - left, height = top - bottom;
        // The share of the free region each cut would lose.
        const float cutTop = (top - y0) / height, cutBottom = (y1 - bottom) / height;
        const float cutLeft = (x1 - left) / width, cutRight = (right - x0) / width;
        const float least = std::min({cutTop, cutBottom, cutLeft, cutRight});
        if (least == cutTop) {
            top = y0;
        } else if (least == cutBottom) {
            bottom = y1;
        } else if (least == cutLeft) {
            left = x1;
        } else {
            right = x0;
        }
    }
    auto ndc = [](float v, float size) { return v / size * 2.0f - 1.0f; };
    return {ndc(left, viewportSize.x), ndc(right, viewportSize.x), ndc(bottom, viewportSize.y),
            ndc(top, viewportSize.y)};
}

void CameraFit::fit() {
    Camera* camera = object().getComponent<Camera>();
    if (!camera || camera->orthographic()) return;
    keep_.assign(points.begin(), points.end());
    // The three bits of the index choose min or max for x, y and z: corner 5 takes max x, min y
    // and max z.
    for (int corner = 0; corner < 8; ++corner) {
        keep_.push_back({corner & 1 ? boundsMax.x : boundsMin.x, corner & 2 ? boundsMax.y : boundsMin.y,
                         corner & 4 ? boundsMax.z : boundsMin.z});
    }
    hud_.clear();
    for (const auto& ref : avoid) {
        const RectLayout* layout = ref.get();
        if (layout && layout->object().activeInHierarchy()) hud_.push_back(layout->screenRect());
    }
    ViewRegion region = regionClearOf(camera->pixelOrigin(), camera->pixelSize(), hud_);
    // Doubled because NDC spans 2 units: a margin of 0.03 moves each edge by 0.06. The upper limit
    // still leaves -0.1..0.1 of an uncut view.
    const float m = std::clamp(margin, 0.0f, 0.45f) * 2.0f;
    region = {region.left + m, region.right - m, region.bottom + m, region.top - m};
    const Quat rotation = transform().rotation();
    const float fieldOfView = camera->fieldOfView();
    const float aspect = camera->aspect();
    const float nearClip = camera->nearClip();
    const auto same = [](const ViewRegion& a, const ViewRegion& b) {
        return a.left == b.left && a.right == b.right && a.bottom == b.bottom && a.top == b.top;
    };
    // Exact comparison is intended: identical inputs give an identical place, and any difference
    // just costs one more fit. A new input to the fit must be added both here and to Fitted.
    if (!fitted_ || !(fitted_->rotation == rotation) || fitted_->fieldOfView != fieldOfView ||
        fitted_->aspect != aspect || fitted_->nearClip != nearClip || !same(fitted_->region, region) ||
        fitted_->keep != keep_) {
        fitted_ = Fitted{rotation,
                         fieldOfView,
                         aspect,
                         nearClip,
                         region,
                         keep_,
                         fitPerspectivePosition(rotation, fieldOfView, aspect, keep_, region, nearClip)};
    }
    // Set even when the cached place is reused, so a move made by other code since the last call
    // is overridden.
    transform().setPosition(fitted_->position);
}

void CameraFit::settings(SettingsVisitor& s) {
    s("boundsMin", boundsMin);
    s("boundsMax", boundsMax);
    s("points", points);
    s("avoid", avoid);
    // Stored as given; the limits are applied in fit().
    s("margin", margin);
}

} // namespace platform
