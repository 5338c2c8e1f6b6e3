/*
 * Clips a stream of four-vertex quads to a rect, choosing the cheapest route for each one. Quads
 * wholly inside are copied and those wholly outside dropped; an upright rectangle is cut by
 * fractions into one smaller quad, and other shapes are split into triangles and cut edge by edge.
 * Results are appended, so what the output already holds stays in front.
 */
#include "platform/render/quad_clip.hpp"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Position, uv and colour share the same t, so a cut vertex keeps the texture and tint it had at
// that spot.
QuadVertex mix(const QuadVertex& a, const QuadVertex& b, float t) {
    return {Vec3::lerpUnclamped(a.position, b.position, t), Vec2::lerpUnclamped(a.uv, b.uv, t),
            Color::lerpUnclamped(a.color, b.color, t)};
}

// Borders count as inside, so a quad that exactly fills the clip is copied unchanged.
bool inside(const QuadVertex& v, const Rect& clip) {
    return v.position.x >= clip.x && v.position.x <= clip.xMax() && v.position.y >= clip.y &&
           v.position.y <= clip.yMax();
}

// Sides of v0 v1 v2 v3 lie along the axes: bottom-left, bottom-right, top-right, top-left as the batch draws them.
bool axisAligned(const QuadVertex* q) {
    // The comparisons are exact, so a slightly rotated quad takes the triangle route. The last
    // line refuses zero width or height, which keeps the divisions in clipAligned away from zero
    // and also turns away triangles that repeat their third corner.
    return q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x &&
           q[2].position.y == q[3].position.y && q[3].position.x == q[0].position.x &&
           q[0].position.x != q[1].position.x && q[1].position.y != q[2].position.y;
}

// The point at fractions (u, v) across an axis-aligned quad: bilinear in its corners.
QuadVertex at(const QuadVertex* q, float u, float v) {
    return mix(mix(q[0], q[1], u), mix(q[3], q[2], u), v);
}

void clipAligned(const QuadVertex* q, const Rect& clip, std::vector<QuadVertex>& out) {
    const float x0 = q[0].position.x, x1 = q[1].position.x, y0 = q[0].position.y, y1 = q[3].position.y;
    const float lo = std::min(x0, x1), hi = std::max(x0, x1), bottom = std::min(y0, y1), top = std::max(y0, y1);
    const float cx0 = std::max(lo, clip.x), cx1 = std::min(hi, clip.xMax());
    const float cy0 = std::max(bottom, clip.y), cy1 = std::min(top, clip.yMax());
    // An empty or zero-width overlap adds nothing.
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Fractions along v0 -> v1 and v0 -> v3 (the quad may run right to left or top down).
    auto u = [&](float x) { return (x - x0) / (x1 - x0); };
    auto v = [&](float y) { return (y - y0) / (y1 - y0); };
    // Swapping the limits for a reversed quad keeps v0 first and the winding intact. With x0 = 10,
    // x1 = 0 and a clip from 4 to 20, the overlap is 4..10, giving ua = 0 and ub = 0.6.
    const float ua = u(x0 < x1 ? cx0 : cx1), ub = u(x0 < x1 ? cx1 : cx0);
    const float va = v(y0 < y1 ? cy0 : cy1), vb = v(y0 < y1 ? cy1 : cy0);
    out.push_back(at(q, ua, va));
    out.push_back(at(q, ub, va));
    out.push_back(at(q, ub, vb));
    out.push_back(at(q, ua, vb));
}

// Sutherland-Hodgman against the four edges of `clip`.
void clipTriangle(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const Rect& clip,
                  std::vector<QuadVertex>& out) {
    std::vector<QuadVertex> polygon{a, b, c}, next;
    struct Edge {
        int axis;
        float limit;
        bool keepBelow;
    };
    // Each edge keeps the side where the distance below is zero or more.
    const Edge edges[] = {{0, clip.x, false}, {0, clip.xMax(), true}, {1, clip.y, false}, {1, clip.yMax(), true}};
    for (const Edge& e : edges) {
        next.clear();
        auto distance = [&](const QuadVertex& v) {
            const float p = e.axis == 0 ? v.position.x : v.position.y;
            return e.keepBelow ? e.limit - p : p - e.limit;
        };
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const QuadVertex& from = polygon[i];
            const QuadVertex& to = polygon[(i + 1) % polygon.size()];
            const float df = distance(from), dt = distance(to);
            if (df >= 0) next.push_back(from);
            // The signs differ here, so the divisor cannot be zero. Distances 3 and -1 give t =
            // 0.75, three quarters of the way to the outside point.
            if ((df >= 0) != (dt >= 0)) next.push_back(mix(from, to, df / (df - dt)));
        }
        polygon.swap(next);
        if (polygon.size() < 3) return;
    }
    // Fans out from the first vertex: a pentagon becomes three triangles, sent as three quads.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(polygon[0]);
        out.push_back(polygon[i]);
        out.push_back(polygon[i + 1]);
        out.push_back(polygon[i + 1]);
    }
}

} // namespace

void clipQuads(std::span<const QuadVertex> quads, const Rect& clip, std::vector<QuadVertex>& out) {
    for (std::size_t i = 0; i + 4 <= quads.size(); i += 4) {
        const QuadVertex* q = &quads[i];
        if (inside(q[0], clip) && inside(q[1], clip) && inside(q[2], clip) && inside(q[3], clip)) {
            out.insert(out.end(), q, q + 4);
            continue;
        }
        float lo = q[0].position.x, hi = lo, bottom = q[0].position.y, top = bottom;
        for (int k = 1; k < 4; ++k) {
            lo = std::min(lo, q[k].position.x);
            hi = std::max(hi, q[k].position.x);
            bottom = std::min(bottom, q[k].position.y);
            top = std::max(top, q[k].position.y);
        }
        // Bounds that merely touch the clip from outside are dropped too, as they would cover no
        // area.
        if (hi <= clip.x || lo >= clip.xMax() || top <= clip.y || bottom >= clip.yMax()) continue;
        if (axisAligned(q)) {
            clipAligned(q, clip, out);
            continue;
        }
        clipTriangle(q[0], q[1], q[2], clip, out);
        // A triangle sent as a quad repeats its third corner: its second half is empty.
        if (!(q[2].position == q[3].position)) clipTriangle(q[0], q[2], q[3], clip, out);
    }
}

} // namespace platform
