/*
 * Draws small pictures from formulas. A shape is a function giving the signed distance from a
 * point to its edge; shapes are joined, cut and turned by wrapping such functions, and a second
 * kind of function gives the colour at a point. A painter walks the pixels, asks the shape how far
 * each is covered and blends the colour in, so what is drawn later lies on top. Square icons use
 * units of 0 to 1 with y downwards, while four others are drawn in pixels in their own
 * proportions. drawIcon finds a picture by name in two tables.
 */
#include "tools/assetgen/icons.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace platform::assetgen {
namespace {

constexpr float kTau = 6.2831853f;

struct P {
    float x = 0, y = 0;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(float s) const { return {x * s, y * s}; }
};
float dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float length(P a) {
    return std::sqrt(dot(a, a));
}

// Signed distance to a shape (negative inside), in the drawing's units.
using Field = std::function<float(P)>;
// The colour of a shape at a point.
using Paint = std::function<Rgba(P)>;

// Negative inside, 0 on the rim and growing outside: for radius 0.4 the centre gives -0.4 and a
// point 0.5 away gives 0.1.
Field circle(P c, float r) {
    return [=](P p) { return length(p - c) - r; };
}
// A box of half size `h` around `c` with corners rounded by `r`.
Field box(P c, P h, float r) {
    return [=](P p) {
        // By symmetry one corner is enough. `q` is the offset from the box shrunk by `r`;
        // subtracting `r` at the end grows it back, which rounds the corners. `r` must not exceed
        // the smaller half size, or the shrunken box turns inside out.
        const P q{std::fabs(p.x - c.x) - h.x + r, std::fabs(p.y - c.y) - h.y + r};
        const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        // The first term counts outside the shrunken box, the second inside it. With h 0.3, r 0.1
        // and a point 0.35 right of the centre, q is (0.15, -0.2), and 0.15 + 0 - 0.1 = 0.05.
        return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}
// A round-ended stroke from `a` to `b` of radius `r`.
Field segment(P a, P b, float r) {
    return [=](P p) {
        const P pa = p - a, ba = b - a;
        // The nearest place on the stroke as a fraction of its length; clamping it to the ends
        // makes them round. The tiny floor avoids a division by zero when `a` and `b` coincide,
        // which leaves a circle.
        const float t = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return length(pa - ba * t) - r;
    };
}
// Any simple polygon, corners in order.
Field polygon(std::vector<P> v) {
    return [v = std::move(v)](P p) {
        // Squared distance, so the root is taken once at the end. Reading v[0] means the polygon
        // must not be empty.
        float d = dot(p - v[0], p - v[0]);
        bool inside = false;
        // `j` trails `i` by one and starts at the last corner, so the closing edge is covered too.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const P e = v[j] - v[i], w = p - v[i];
            const float t = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-9f), 0.0f, 1.0f);
            const P b = w - e * t;
            d = std::min(d, dot(b, b));
            // Counts the edges crossed by a ray going right from the point; an odd count means
            // inside. The division is reached only when the edge's ends lie on different sides of
            // p.y, so a level edge cannot make it divide by zero.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}
// A star of `points` points between radii `outer` and `inner`, one point straight up.
Field star(P c, float outer, float inner, int points) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starting a quarter turn back puts the first corner straight up, since y grows downwards.
        // Five points give 10 corners 36 degrees apart, the even ones outer and the odd ones
        // inner.
        const float a = kTau * static_cast<float>(i) / static_cast<float>(points * 2) - kTau / 4;
        const float r = i % 2 ? inner : outer;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(std::move(v));
}
// The smaller distance wins, so a point inside either shape is inside the union. Where parts
// touch, the values inside are not true distances, so an outline of a union can show at inner
// seams until the parts are filled over it.
Field unite(Field a, Field b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
// The larger distance wins: a point has to be inside both.
Field intersect(Field a, Field b) {
    return [=](P p) { return std::max(a(p), b(p)); };
}
// Points below (greater y than) `y`.
Field below(float y) {
    return [=](P p) { return y - p.y; };
}
Field above(float y) {
    return [=](P p) { return p.y - y; };
}
Field outline(Field f, float width) {
    return [=](P p) { return std::fabs(f(p)) - width * 0.5f; };
}
// The field turned by `degrees` about `c`.
Field turned(Field f, P c, float degrees) {
    // The point is turned backwards instead of the shape, hence the minus sign. Positive degrees
    // turn the shape clockwise on screen, because y grows downwards.
    const float a = -degrees * kTau / 360.0f, cs = std::cos(a), sn = std::sin(a);
    return [=](P p) {
        const P d = p - c;
        return f({c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs});
    };
}

// Takes 0xRRGGBB: 0xD840B2 becomes 216, 64, 178.
Rgba hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8 & 0xff),
            static_cast<std::uint8_t>(rgb & 0xff), alpha};
}
// Clamping `t` holds the end colours beyond a gradient's range. Alpha is mixed like the rest; 100
// to 200 at 0.25 gives 125.
Rgba mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
Paint solid(Rgba c) {
    return [=](P) { return c; };
}
// A ball lit from the upper left: `light` at the highlight, `dark` at the far rim.
Paint sphere(P c, float r, Rgba light, Rgba dark) {
    // The highlight lies about 0.53 r from the centre, so the opposite rim is 1.53 r from it. That
    // gives a `t` of about 0.96, just short of fully `dark`.
    const P highlight{c.x - r * 0.35f, c.y - r * 0.4f};
    return [=](P p) { return mix(light, dark, length(p - highlight) / (r * 1.6f)); };
}
// From `a` at the top to `b` at the bottom of [top, bottom].
Paint vertical(float top, float bottom, Rgba a, Rgba b) {
    return [=](P p) { return mix(a, b, (p.y - top) / (bottom - top)); };
}

// Draws into a square of `side` pixels at (`ox`, `oy`) of the image, in units of 0..1 across it (y down), optionally
// scaled about the middle.
class Painter {
public:
    Painter(Image& image, float ox, float oy, float side) : image_(image), ox_(ox), oy_(oy), side_(side) {}
    void zoom(float scale) { scale_ = scale; }

    void fill(const Field& f, const Paint& paint) {
        // Size of one image pixel in drawing units: 1/64 for a side of 64, and larger when zoomed
        // below 1.
        const float pixel = 1.0f / (side_ * scale_);
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                // Samples the pixel's middle, hence the 0.5. With a side of 1 and no offset the
                // units are pixels, which the whole-image drawings rely on.
                P p{(static_cast<float>(x) + 0.5f - ox_) / side_, (static_cast<float>(y) + 0.5f - oy_) / side_};
                // Undoes the zoom: at scale 0.78 the point 0.89 asks the shape about 0.5 + 0.39 /
                // 0.78 = 1, so the drawing's edge lands at 0.89.
                p = {0.5f + (p.x - 0.5f) / scale_, 0.5f + (p.y - 0.5f) / scale_};
                // Smooths the edge over one pixel: a middle on the edge counts half, one half a
                // pixel inside counts fully, one half a pixel outside not at all.
                const float coverage = std::clamp(0.5f - f(p) / pixel, 0.0f, 1.0f);
                if (coverage > 0.0f) image_.blend(x, y, paint(p), coverage);
            }
        }
    }
    void fill(const Field& f, Rgba c) { fill(f, solid(c)); }

private:
    Image& image_;
    float ox_, oy_, side_;
    float scale_ = 1.0f;
};

const Rgba kInk = hex(0x2A1E3A);
const Rgba kShine = hex(0xFFFFFF, 150);

void drawBall(Painter& g) {
    const P c{0.5f, 0.52f};
    const float r = 0.4f;
    const Field ball = circle(c, r);
    g.fill(outline(ball, 0.06f), kInk);
    // Six bands around a pole near the upper left, each its own colour, shaded as a ball.
    const std::array<Rgba, 6> bands{hex(0xFF4D5E), hex(0xFFD23F), hex(0x3BA9F5),
                                    hex(0x4CD07D), hex(0xA66CFF), hex(0xFF9A3C)};
    const P pole{0.4f, 0.4f};
    g.fill(ball, [&](P p) {
        const float angle = std::atan2(p.y - pole.y, p.x - pole.x) + kTau / 2;
        // A full turn would give index 6, which the remainder brings back to 0. A point straight
        // right of the pole has half a turn, so band 3.
        const auto band = static_cast<std::size_t>(angle / kTau * 6.0f) % bands.size();
        return mix(bands[band], hex(0x2A1E3A), std::max(0.0f, length(p - P{0.36f, 0.34f}) / (r * 1.9f) - 0.15f));
    });
    g.fill(circle(pole, 0.06f), hex(0xFFFFFF));
    g.fill(turned(box({0.33f, 0.3f}, {0.08f, 0.035f}, 0.035f), {0.33f, 0.3f}, -35), kShine);
}

void drawMagnet(Painter& g) {
    const P c{0.5f, 0.5f};
    // The lower half of a ring from 0.14 to 0.34 around the middle. Its cut ends span x 0.16 to
    // 0.36 and 0.64 to 0.84, the widths of the two legs, which overlap it slightly so that no gap
    // shows.
    const Field bend = intersect(outline(circle(c, 0.24f), 0.2f), below(0.5f));
    const Field magnet =
        unite(bend, unite(box({0.26f, 0.34f}, {0.1f, 0.18f}, 0.0f), box({0.74f, 0.34f}, {0.1f, 0.18f}, 0.0f)));
    g.fill(outline(magnet, 0.06f), kInk);
    g.fill(intersect(magnet, below(0.3f)), vertical(0.3f, 0.76f, hex(0xFF5A52), hex(0xC9252B)));
    g.fill(intersect(magnet, above(0.3f)), vertical(0.16f, 0.3f, hex(0xF4F6FA), hex(0xA9B2C3)));
    g.fill(intersect(outline(circle(c, 0.24f), 0.05f), intersect(below(0.55f), [](P p) { return 0.45f - p.x; })),
           hex(0xFFFFFF, 110));
    // Lines of pull over the tips.
    for (float x : {0.26f, 0.74f}) {
        g.fill(segment({x - 0.07f, 0.08f}, {x - 0.1f, 0.02f}, 0.018f), hex(0xFFE066));
        g.fill(segment({x + 0.07f, 0.08f}, {x + 0.1f, 0.02f}, 0.018f), hex(0xFFE066));
    }
}

void drawHorn(Painter& g) {
    const Field cone = polygon({{0.3f, 0.42f}, {0.66f, 0.2f}, {0.66f, 0.8f}, {0.3f, 0.58f}});
    const Field rim = box({0.68f, 0.5f}, {0.05f, 0.32f}, 0.05f);
    const Field mouth = box({0.22f, 0.5f}, {0.1f, 0.09f}, 0.03f);
    const Field handle = turned(box({0.4f, 0.68f}, {0.035f, 0.1f}, 0.03f), {0.4f, 0.68f}, -20);
    // One union for the outline gives the parts a common contour; the fills below then cover the
    // ink lying inside.
    const Field horn = unite(unite(cone, rim), unite(mouth, handle));
    g.fill(outline(horn, 0.06f), kInk);
    // Drawn before the cone, which hides the handle's upper end.
    g.fill(handle, hex(0xB5651D));
    g.fill(mouth, vertical(0.41f, 0.59f, hex(0xFFE9A8), hex(0xE0A000)));
    g.fill(cone, vertical(0.2f, 0.8f, hex(0xFFE27A), hex(0xF0A400)));
    g.fill(rim, vertical(0.18f, 0.82f, hex(0xFFF3C4), hex(0xE89B00)));
    g.fill(intersect(cone, polygon({{0.34f, 0.42f}, {0.62f, 0.26f}, {0.62f, 0.34f}, {0.34f, 0.46f}})), kShine);
    // Sound spreading from the bell.
    for (float r : {0.12f, 0.22f}) {
        const Field arc = intersect(outline(circle({0.74f, 0.5f}, r), 0.045f), [](P p) { return 0.79f - p.x; });
        // Cuts each arc to 0.8 of its radius above and below the middle: for 0.22 that is y 0.324
        // to 0.676.
        g.fill(intersect(arc, intersect(below(0.5f - r * 0.8f), above(0.5f + r * 0.8f))), hex(0xFFFFFF));
    }
}

void drawBomb(Painter& g) {
    const P c{0.45f, 0.58f};
    const float r = 0.32f;
    const Field cap = turned(box({0.66f, 0.33f}, {0.09f, 0.07f}, 0.02f), {0.66f, 0.33f}, 40);
    const Field fuse =
        unite(segment({0.7f, 0.27f}, {0.77f, 0.17f}, 0.025f), segment({0.77f, 0.17f}, {0.85f, 0.15f}, 0.025f));
    g.fill(outline(unite(circle(c, r), cap), 0.06f), kInk);
    g.fill(outline(fuse, 0.04f), kInk);
    g.fill(fuse, hex(0xC48A5A));
    g.fill(cap, vertical(0.25f, 0.41f, hex(0xB8C0D0), hex(0x6B7385)));
    g.fill(circle(c, r), sphere(c, r, hex(0x5A6078), hex(0x15161F)));
    g.fill(turned(box({0.33f, 0.46f}, {0.09f, 0.04f}, 0.04f), {0.33f, 0.46f}, -40), kShine);
    g.fill(star({0.86f, 0.14f}, 0.12f, 0.05f, 8), hex(0xFF8A1F));
    g.fill(star({0.86f, 0.14f}, 0.07f, 0.03f, 8), hex(0xFFE066));
}

void drawCoin(Painter& g) {
    const P c{0.5f, 0.5f};
    g.fill(outline(circle(c, 0.4f), 0.06f), hex(0x7A4A00));
    g.fill(circle(c, 0.4f), sphere(c, 0.4f, hex(0xFFE27A), hex(0xE89B00)));
    g.fill(outline(circle(c, 0.29f), 0.04f), hex(0xC98300));
    g.fill(star(c, 0.19f, 0.085f, 5), hex(0xFFF3C4));
    g.fill(outline(star(c, 0.19f, 0.085f, 5), 0.025f), hex(0xC98300));
}

// Keeps the alpha of `c` by mixing towards black of the same alpha.
Rgba darker(Rgba c, float t) {
    return mix(c, hex(0x000000, c.a), t);
}
Rgba lighter(Rgba c, float t) {
    return mix(c, hex(0xFFFFFF, c.a), t);
}

// A block in one of the five skins, seen from the front and a little above: a lid lighter than the body, a shine.
void drawBoxSkin(Painter& g, Rgba colour, float radius) {
    const Field body = box({0.5f, 0.56f}, {0.34f, 0.32f}, radius);
    // The lid is 0.24 high, so its radius is held to 0.12; a skin with radius 0.24 would otherwise
    // break the box formula.
    const Field lid = box({0.5f, 0.34f}, {0.34f, 0.12f}, std::min(radius, 0.12f));
    g.fill(outline(unite(body, lid), 0.05f), kInk);
    g.fill(body, vertical(0.24f, 0.88f, colour, darker(colour, 0.35f)));
    g.fill(intersect(body, below(0.88f - 0.07f)), vertical(0.24f, 0.81f, lighter(colour, 0.1f), colour));
    g.fill(lid, vertical(0.22f, 0.46f, lighter(colour, 0.45f), lighter(colour, 0.15f)));
    g.fill(turned(box({0.3f, 0.56f}, {0.035f, 0.14f}, 0.035f), {0.3f, 0.56f}, 0), kShine);
}

void drawSkin1(Painter& g) {
    drawBoxSkin(g, hex(0xD840B2), 0.1f);
}

void drawSkin2(Painter& g) {
    const Rgba liquid = hex(0x51E710);
    const Field bottle = unite(box({0.5f, 0.6f}, {0.3f, 0.3f}, 0.14f), box({0.5f, 0.22f}, {0.12f, 0.12f}, 0.04f));
    const Field cap = box({0.5f, 0.12f}, {0.15f, 0.06f}, 0.03f);
    g.fill(outline(unite(bottle, cap), 0.05f), kInk);
    g.fill(bottle, hex(0xE8FBFF, 150));
    g.fill(intersect(bottle, above(0.42f)), vertical(0.42f, 0.9f, lighter(liquid, 0.2f), darker(liquid, 0.3f)));
    g.fill(intersect(box({0.5f, 0.42f}, {0.29f, 0.02f}, 0.0f), bottle), lighter(liquid, 0.5f));
    g.fill(cap, vertical(0.06f, 0.18f, hex(0xFFFFFF), hex(0xB8C0D0)));
    g.fill(box({0.3f, 0.6f}, {0.035f, 0.18f}, 0.035f), kShine);
    for (P bubble : {P{0.58f, 0.62f}, P{0.66f, 0.76f}, P{0.5f, 0.8f}})
        g.fill(circle(bubble, 0.03f), hex(0xFFFFFF, 170));
}

void drawSkin3(Painter& g) {
    drawBoxSkin(g, hex(0x1863F6), 0.24f);
}

void drawCylinderSkin(Painter& g, Rgba colour, float halfWidth, float top, float bottom) {
    const float ry = halfWidth * 0.32f;
    auto ellipse = [](P c, float rx, float ryy) {
        // Exact on the edge and approximate elsewhere: with radii 0.3 and 0.096, a point 0.03 past
        // the long end gets 0.1 * 0.096 = 0.0096. Outlines of it therefore widen towards the long
        // ends.
        return Field([=](P p) {
            const P d{(p.x - c.x) / rx, (p.y - c.y) / ryy};
            return (length(d) - 1.0f) * std::min(rx, ryy);
        });
    };
    const Field side = unite(box({0.5f, (top + bottom) / 2}, {halfWidth, (bottom - top) / 2}, 0.0f),
                             ellipse({0.5f, bottom}, halfWidth, ry));
    const Field lid = ellipse({0.5f, top}, halfWidth, ry);
    g.fill(outline(unite(side, lid), 0.05f), kInk);
    g.fill(side, [=](P p) {
        // Lit from the left: the side darkens towards the right.
        return mix(lighter(colour, 0.15f), darker(colour, 0.4f), (p.x - (0.5f - halfWidth)) / (2 * halfWidth));
    });
    g.fill(lid, vertical(top - ry, top + ry, lighter(colour, 0.5f), lighter(colour, 0.2f)));
    g.fill(box({0.5f - halfWidth * 0.55f, (top + bottom) / 2 + 0.04f}, {0.03f, (bottom - top) * 0.3f}, 0.03f), kShine);
}

void drawSkin4(Painter& g) {
    drawCylinderSkin(g, hex(0xFCB20D), 0.3f, 0.28f, 0.78f);
}

void drawSkin5(Painter& g) {
    drawCylinderSkin(g, hex(0xDF6F2C), 0.38f, 0.36f, 0.72f);
}

void drawPadlock(Painter& g) {
    const Field shackle = intersect(outline(circle({0.5f, 0.4f}, 0.17f), 0.08f), below(0.46f));
    const Field legs = unite(box({0.33f, 0.46f}, {0.04f, 0.06f}, 0.0f), box({0.67f, 0.46f}, {0.04f, 0.06f}, 0.0f));
    const Field lock = box({0.5f, 0.67f}, {0.27f, 0.2f}, 0.07f);
    g.fill(outline(unite(unite(shackle, legs), lock), 0.06f), kInk);
    g.fill(unite(shackle, legs), vertical(0.2f, 0.5f, hex(0xF4F6FA), hex(0x9AA3B5)));
    g.fill(lock, vertical(0.47f, 0.87f, hex(0xFFD95A), hex(0xE08A00)));
    g.fill(unite(circle({0.5f, 0.63f}, 0.055f), box({0.5f, 0.72f}, {0.022f, 0.07f}, 0.02f)), hex(0x5A3A00));
    g.fill(box({0.34f, 0.6f}, {0.03f, 0.08f}, 0.03f), kShine);
}

void drawCheck(Painter& g) {
    const Field disc = circle({0.5f, 0.5f}, 0.42f);
    g.fill(outline(disc, 0.05f), hex(0xFFFFFF));
    g.fill(disc, vertical(0.08f, 0.92f, hex(0x6BE38A), hex(0x2FAE55)));
    g.fill(unite(segment({0.3f, 0.52f}, {0.44f, 0.66f}, 0.06f), segment({0.44f, 0.66f}, {0.72f, 0.36f}, 0.06f)),
           hex(0xFFFFFF));
}

// A round burst of kRays rays, white (the image tints it), fading out from the middle: light behind a reward.
void drawRays(Painter& g) {
    constexpr int kRays = 14;
    const P c{0.5f, 0.5f};
    g.fill(circle(c, 0.5f), [=](P p) {
        const P d = p - c;
        const float r = length(d) / 0.5f;
        // The angle counted in rays, 0 to 14; its fraction says where the point lies within one
        // ray's share.
        const float turn = (std::atan2(d.y, d.x) + kTau / 2) / kTau * static_cast<float>(kRays);
        const float across = std::fabs(turn - std::floor(turn) - 0.5f) * 2.0f; // 0 in a ray's middle, 1 between
        // Full up to 0.3 across, gone from 0.55 and soft between: 0.4 gives 0.15 / 0.25 = 0.6.
        const float ray = std::clamp((0.55f - across) / 0.25f, 0.0f, 1.0f);
        const float fade = std::pow(std::max(0.0f, 1.0f - r), 1.3f);
        const float core = std::pow(std::max(0.0f, 1.0f - r * 2.2f), 2.0f);
        // Ray and core can add up to 1.9 in the middle, so the sum is limited before it becomes a
        // byte.
        const float a = std::clamp(ray * fade * 0.9f + core, 0.0f, 1.0f);
        return Rgba{255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))};
    });
}

// A soft round glow, white, strongest in the middle.
void drawGlow(Painter& g) {
    const P c{0.5f, 0.5f};
    g.fill(circle(c, 0.5f), [=](P p) {
        const float r = length(p - c) / 0.5f;
        // The power draws the light inwards: at half the radius it is 0.5^1.8, about 0.29, an
        // alpha of 73.
        const float a = std::pow(std::max(0.0f, 1.0f - r), 1.8f);
        return Rgba{255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))};
    });
}

// A chest in `wood` colours with gold bands; open, its lid stands back and coins shine inside.
void drawChest(Painter& g, Rgba woodLight, Rgba woodDark, bool open) {
    const Rgba gold = hex(0xFFD23F), goldDark = hex(0xC98300);
    const Field body = box({0.5f, 0.66f}, {0.36f, 0.19f}, 0.04f);
    if (open) {
        // The open lid, the light and the coins are drawn before the body, which covers whatever
        // reaches below its top edge.
        const Field lid = polygon({{0.16f, 0.46f}, {0.22f, 0.16f}, {0.78f, 0.16f}, {0.84f, 0.46f}});
        g.fill(outline(lid, 0.05f), kInk);
        g.fill(lid, vertical(0.16f, 0.46f, mix(woodDark, hex(0x000000), 0.35f), woodDark));
        g.fill(intersect(lid, outline(box({0.5f, 0.31f}, {0.31f, 0.13f}, 0.03f), 0.035f)), goldDark);
        // The light from inside.
        g.fill(circle({0.5f, 0.47f}, 0.3f), [](P p) {
            const float r = length(p - P{0.5f, 0.47f}) / 0.3f;
            return Rgba{255, 236, 150, static_cast<std::uint8_t>(std::lround(std::max(0.0f, 1.0f - r) * 230.0f))};
        });
        for (const P& coin : std::array<P, 6>{
                 {{0.32f, 0.49f}, {0.42f, 0.45f}, {0.52f, 0.47f}, {0.62f, 0.44f}, {0.7f, 0.49f}, {0.48f, 0.41f}}}) {
            g.fill(circle(coin, 0.065f), hex(0x7A4A00));
            g.fill(circle(coin, 0.05f), sphere(coin, 0.05f, hex(0xFFF0A8), hex(0xE89B00)));
        }
    }
    g.fill(outline(body, 0.06f), kInk);
    g.fill(body, vertical(0.47f, 0.85f, woodLight, woodDark));
    for (float y : {0.6f, 0.72f}) g.fill(intersect(body, box({0.5f, y}, {0.36f, 0.006f}, 0.0f)), hex(0x000000, 50));
    if (!open) {
        const Field lid = intersect(box({0.5f, 0.4f}, {0.38f, 0.17f}, 0.12f), below(0.48f));
        g.fill(outline(lid, 0.06f), kInk);
        g.fill(lid, vertical(0.23f, 0.48f, mix(woodLight, hex(0xFFFFFF), 0.2f), woodLight));
        g.fill(intersect(lid, box({0.4f, 0.3f}, {0.2f, 0.025f}, 0.02f)), hex(0xFFFFFF, 90));
        for (float x : {0.3f, 0.7f}) {
            g.fill(intersect(lid, box({x, 0.4f}, {0.045f, 0.2f}, 0.0f)), vertical(0.23f, 0.48f, gold, goldDark));
        }
    }
    // The bands reach 0.01 past the body above and below and are cut to it, so they never stick
    // out.
    for (float x : {0.3f, 0.7f}) {
        g.fill(intersect(body, box({x, 0.66f}, {0.045f, 0.2f}, 0.0f)), vertical(0.47f, 0.85f, gold, goldDark));
    }
    g.fill(box({0.5f, 0.48f}, {0.38f, 0.025f}, 0.02f), vertical(0.455f, 0.505f, gold, goldDark));
    // The lock.
    const Field plate = box({0.5f, 0.55f}, {0.075f, 0.085f}, 0.03f);
    g.fill(outline(plate, 0.035f), kInk);
    g.fill(plate, vertical(0.47f, 0.64f, hex(0xFFF3C4), gold));
    g.fill(unite(circle({0.5f, 0.54f}, 0.02f), box({0.5f, 0.575f}, {0.009f, 0.025f}, 0.0f)), kInk);
}
void drawChestClosed(Painter& g) {
    drawChest(g, hex(0xC7793A), hex(0x7A3E17), false);
}
void drawChestOpen(Painter& g) {
    drawChest(g, hex(0xC7793A), hex(0x7A3E17), true);
}
void drawGiftClosed(Painter& g) {
    drawChest(g, hex(0x9B6BF0), hex(0x4E2496), false);
}
void drawGiftOpen(Painter& g) {
    drawChest(g, hex(0x9B6BF0), hex(0x4E2496), true);
}

// A film camera with a play mark: the video buttons.
void drawVideo(Painter& g) {
    const Field body = box({0.42f, 0.5f}, {0.3f, 0.22f}, 0.07f);
    const Field lens = polygon({{0.7f, 0.5f}, {0.94f, 0.32f}, {0.94f, 0.68f}});
    g.fill(outline(unite(body, lens), 0.06f), kInk);
    g.fill(unite(body, lens), hex(0xFFFFFF));
    g.fill(polygon({{0.34f, 0.38f}, {0.56f, 0.5f}, {0.34f, 0.62f}}), hex(0xFF8A3D));
}

// A gold star: the level badge.
void drawStarBadge(Painter& g) {
    // Set below the middle because a star of five points reaches further up than down: 0.47 up to
    // y 0.06, but 0.47 * 0.81 = 0.38 down to y 0.91.
    const P c{0.5f, 0.53f};
    g.fill(outline(star(c, 0.47f, 0.26f, 5), 0.05f), kInk);
    g.fill(star(c, 0.47f, 0.26f, 5), vertical(0.05f, 0.95f, hex(0xFFE27A), hex(0xF09A00)));
    g.fill(star(c, 0.36f, 0.2f, 5), vertical(0.15f, 0.85f, hex(0xFFF3C4), hex(0xFFC83D)));
}

// The dial under the level-clear pointer, as wide as twice its height: a half disc whose middle is the middle of
// its bottom edge, in five sectors from the right (0 degrees) over the top to the left (180): x3 to 20 degrees, x2
// to 70, x4 to 120, x2 to 160, x3 to 180.
void drawDial(Image& image) {
    const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    Painter g(image, 0, 0, 1);
    const P c{w / 2, h - 1};
    // Two pixels stay free for the smoothed rim: 200 by 100 gives min(100, 100) - 2 = 98.
    const float radius = std::min(w / 2, h) - 2;
    const Field disc = intersect(circle(c, radius), above(c.y));
    g.fill(disc, hex(0x2A1E3A));
    const Field face = intersect(circle(c, radius * 0.93f), above(c.y - radius * 0.04f));
    // These limits repeat the sector list above and the divider angles below; all three have to
    // change together.
    auto sectorColour = [](float degrees) {
        if (degrees < 20 || degrees > 160) return hex(0xFF5A5F);
        if (degrees < 70 || degrees > 120) return hex(0x3BA9F5);
        return hex(0xFFC83D);
    };
    g.fill(face, [=](P p) {
        // c.y - p.y turns y upwards, so degrees count anticlockwise from the right; the face lies
        // above `c`, which keeps them between 0 and 180.
        const float degrees = std::atan2(c.y - p.y, p.x - c.x) * 360.0f / kTau;
        const float r = length(p - c) / radius;
        return mix(sectorColour(degrees), hex(0xFFFFFF), std::max(0.0f, r - 0.7f) * 0.8f);
    });
    for (float degrees : {20.0f, 70.0f, 120.0f, 160.0f}) {
        const float a = degrees * kTau / 360.0f;
        const P dir{std::cos(a), -std::sin(a)};
        g.fill(segment(c + dir * (radius * 0.3f), c + dir * (radius * 0.93f), radius * 0.018f), hex(0xFFFFFF));
    }
    // Covers the inner part of the sectors, up to where the dividers begin.
    g.fill(intersect(circle(c, radius * 0.3f), above(c.y)), hex(0x2A1E3A));
    g.fill(intersect(outline(circle(c, radius * 0.965f), radius * 0.02f), above(c.y - radius * 0.02f)),
           hex(0xFFFFFF, 120));
}

// The dial's pointer, lying along the width and turning about a point a tenth in from its left end.
void drawPointer(Image& image) {
    const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    Painter g(image, 0, 0, 1);
    const P pivot{w * 0.1f, h / 2};
    const float half = h * 0.3f;
    const Field needle = polygon({{pivot.x, pivot.y - half}, {w - 3, pivot.y}, {pivot.x, pivot.y + half}});
    const Field hub = circle(pivot, h * 0.4f);
    g.fill(outline(unite(needle, hub), h * 0.12f), kInk);
    g.fill(needle, vertical(pivot.y - half, pivot.y + half, hex(0xFFFFFF), hex(0xD6DCE8)));
    g.fill(hub, sphere(pivot, h * 0.4f, hex(0xFF8A8A), hex(0xC9252B)));
}

// A white tile with rounded corners and a darker lip along its bottom: tinted by the image that shows it.
void drawTile(Image& image) {
    const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    Painter g(image, 0, 0, 1);
    const float radius = std::min(w, h) * 0.2f, lip = h * 0.07f;
    // The grey shape spans the full height and the white one on top ends `lip` higher, so a strip
    // of grey shows: 0.07 * 64 = 4.5 pixels for a height of 64.
    g.fill(box({w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, radius), hex(0xB4B4B4));
    g.fill(box({w / 2, (h - lip) / 2}, {w / 2 - 1, (h - lip) / 2 - 1}, radius), hex(0xFFFFFF));
}

// A white pill (a circle when square): the count badge, tinted by the image that shows it.
void drawBadge(Image& image) {
    const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    Painter g(image, 0, 0, 1);
    // A radius equal to half the box's height makes the ends half circles; the width must be at
    // least the height for that.
    g.fill(box({w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, h / 2 - 1), hex(0xFFFFFF));
}

// Negating `b` swaps its inside and outside, so this keeps the part of `a` outside `b`.
Field minus(Field a, Field b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}

// White glyphs for the settings screen, tinted by the image that shows them.
// A cog of eight teeth with a hole.
void drawGear(Painter& g) {
    const P c{0.5f, 0.5f};
    Field body = circle(c, 0.3f);
    // One tooth at the top, turned in steps of 45 degrees. It reaches down to y 0.26, past the
    // disc's top at 0.2, so the teeth join the disc. Each pass wraps a copy of the field built so
    // far.
    for (int i = 0; i < 8; ++i) body = unite(body, turned(box({0.5f, 0.16f}, {0.075f, 0.1f}, 0.025f), c, 45.0f * i));
    g.fill(minus(body, circle(c, 0.13f)), hex(0xFFFFFF));
}

// A loudspeaker with two sound waves.
void drawSound(Painter& g) {
    const Rgba white = hex(0xFFFFFF);
    g.fill(unite(box({0.24f, 0.5f}, {0.08f, 0.11f}, 0.03f),
                 polygon({{0.26f, 0.39f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.26f, 0.61f}})),
           white);
    const P c{0.5f, 0.5f};
    auto right = [](P p) { return 0.58f - p.x; };
    g.fill(intersect(outline(circle(c, 0.16f), 0.065f), right), white);
    g.fill(intersect(outline(circle(c, 0.3f), 0.065f), right), white);
}

// A phone with its buzz on both sides.
void drawVibrate(Painter& g) {
    const Rgba white = hex(0xFFFFFF);
    // The screen is cut out slightly above the middle, leaving 0.07 of body over it and 0.11 under
    // it.
    g.fill(minus(box({0.5f, 0.5f}, {0.15f, 0.3f}, 0.05f), box({0.5f, 0.48f}, {0.1f, 0.21f}, 0.02f)), white);
    for (float side : {-1.0f, 1.0f}) {
        // `side` mirrors the zigzag: x 0.27 and 0.19 on the left, 0.73 and 0.81 on the right.
        const float x0 = 0.5f + side * 0.23f, x1 = 0.5f + side * 0.31f;
        g.fill(unite(segment({x0, 0.3f}, {x1, 0.4f}, 0.028f),
                     unite(segment({x1, 0.4f}, {x0, 0.5f}, 0.028f),
                           unite(segment({x0, 0.5f}, {x1, 0.6f}, 0.028f), segment({x1, 0.6f}, {x0, 0.7f}, 0.028f)))),
               white);
    }
}

using Drawing = void (*)(Painter&);
struct Icon {
    std::string_view name;
    Drawing draw;
};
// The array size has to match the number of entries: if it were larger, the rest would have empty
// names and null functions. The order here is the order of iconNames().
constexpr std::array<Icon, 23> kIcons{
    {{"ball", drawBall},       {"magnet", drawMagnet},      {"horn", drawHorn},         {"bomb", drawBomb},
     {"coin", drawCoin},       {"skin1", drawSkin1},        {"skin2", drawSkin2},       {"skin3", drawSkin3},
     {"skin4", drawSkin4},     {"skin5", drawSkin5},        {"padlock", drawPadlock},   {"check", drawCheck},
     {"rays", drawRays},       {"glow", drawGlow},          {"chest", drawChestClosed}, {"chest_open", drawChestOpen},
     {"gift", drawGiftClosed}, {"gift_open", drawGiftOpen}, {"video", drawVideo},       {"star", drawStarBadge},
     {"gear", drawGear},       {"sound", drawSound},        {"vibrate", drawVibrate}}};

// Pictures drawn in their own proportions (in pixels).
using WholeDrawing = void (*)(Image&);
struct WholeIcon {
    std::string_view name;
    WholeDrawing draw;
};
constexpr std::array<WholeIcon, 4> kWholeIcons{
    {{"tile", drawTile}, {"badge", drawBadge}, {"dial", drawDial}, {"pointer", drawPointer}}};

} // namespace

const std::vector<std::string_view>& iconNames() {
    // Built on the first call and kept. The views point at string literals, so they stay valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& icon : kIcons) out.push_back(icon.name);
        for (const auto& icon : kWholeIcons) out.push_back(icon.name);
        return out;
    }();
    return names;
}

Result<Image> drawIcon(std::string_view name, int width, int height, std::optional<Rgba> plate) {
    Image image(width, height);
    // These are looked up first and return at once, so a plate given with them has no effect.
    for (const auto& whole : kWholeIcons) {
        if (whole.name == name) {
            whole.draw(image);
            return Result<Image>::success(std::move(image));
        }
    }
    const auto icon = std::find_if(kIcons.begin(), kIcons.end(), [&](const Icon& i) { return i.name == name; });
    if (icon == kIcons.end()) {
        std::string known;
        for (auto n : iconNames()) known += (known.empty() ? "" : ", ") + std::string(n);
        return Result<Image>::failure(fmt::format("no icon '{}' (known: {})", name, known));
    }
    const float side = static_cast<float>(std::min(width, height));
    // Centres the square in the image: 100 by 60 gives a side of 60 at x 20 and y 0.
    Painter g(image, (static_cast<float>(width) - side) / 2, (static_cast<float>(height) - side) / 2, side);
    if (plate) {
        // The darker disc spans y 0.02 to 0.98 and the plate on it 0.02 to 0.94, so a shaded lip
        // of 0.04 shows at the bottom.
        g.fill(circle({0.5f, 0.5f}, 0.48f), mix(*plate, hex(0x000000, plate->a), 0.25f));
        g.fill(circle({0.5f, 0.48f}, 0.46f), *plate);
        // Zooming after the plate is drawn shrinks the icon alone, so that it sits within the
        // disc.
        g.zoom(0.78f);
    }
    icon->draw(g);
    return Result<Image>::success(std::move(image));
}

} // namespace platform::assetgen
