/*
 * Generates the triangle meshes of the built-in shapes and caches them by a text key.
 * MeshLibrary::get turns a MeshShape into its key and, on a miss, has makeMesh pick the maker for
 * the kind. Makers fill a Builder, whose finish() computes the bounds and hands the mesh over.
 * Boxes share one bevelled grid, while cylinders, spheres, bottles and their liquid pass a radius
 * and height profile to lathe. Triangles run clockwise as seen from the side their normals point
 * to, and a new maker has to keep that order.
 */
#include "platform/render/mesh.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

// Lengths up to this count as zero, both when sizes are replaced and when points are tested for
// lying on the axis or on each other.
constexpr float kTiny = 1e-5f;

// Collects vertices and indices for one mesh. add() returns the new vertex's index, which tri()
// and quad() take, so vertices must be added before the faces that use them.
struct Builder {
    MeshData mesh;

    std::uint32_t add(Vec3 position, Vec3 normal, Vec2 uv) {
        mesh.vertices.push_back({position, normal, uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // Corners as seen from outside: bottom-left, bottom-right, top-right, top-left.
    void quad(std::uint32_t bl, std::uint32_t br, std::uint32_t tr, std::uint32_t tl) {
        // Both triangles run clockwise seen from outside and share the diagonal from bottom-left
        // to top-right.
        tri(bl, tr, br);
        tri(bl, tl, tr);
    }
    // Moves the mesh out, so it must be the last call on a builder.
    MeshData finish() {
        mesh.computeBounds();
        return std::move(mesh);
    }
};

// Zero, negative and NaN values all fail the comparison and give the fallback, which keeps later
// divisions by a size away from zero.
float positive(float v, float fallback) {
    return v > kTiny ? v : fallback;
}
Vec3 positive(Vec3 v) {
    return {positive(v.x, kTiny), positive(v.y, kTiny), positive(v.z, kTiny)};
}
Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Stops along one axis of a box face from -half to half. With a bevel, each rounded end gets `segments` stops
// placed so that, pushed onto the rounding, they sit at equal angles up to the 45 degree diagonal.
std::vector<float> axisStops(float half, float bevel, int segments) {
    // For half 1, bevel 0.2 and 2 segments the stops are -1, -0.883, -0.8, 0.8, 0.883 and 1: the
    // rounded ends use tan(45) = 1 and tan(22.5) = 0.414 times the bevel, and the flat part lies
    // between -0.8 and 0.8. segments must be at least 1, as it is a divisor.
    if (bevel <= kTiny) return {-half, half};
    const float inner = half - bevel;
    std::vector<float> stops;
    for (int k = 0; k <= segments; ++k) {
        float a = 0.25f * kPi * static_cast<float>(segments - k) / static_cast<float>(segments);
        stops.push_back(-inner - bevel * std::tan(a));
    }
    for (int k = 0; k <= segments; ++k) {
        float a = 0.25f * kPi * static_cast<float>(k) / static_cast<float>(segments);
        float s = inner + bevel * std::tan(a);
        if (k == 0 && s - stops.back() < kTiny) continue; // flat part of zero length
        stops.push_back(s);
    }
    // Pins the ends to the exact half size, so rounding in tan cannot shift the border that
    // neighbouring faces share.
    stops.front() = -half;
    stops.back() = half;
    return stops;
}

// A box whose edges are rounded with `bevel` (0: sharp). Each face is a grid; every grid point is pushed onto
// the rounded surface, so neighbouring faces meet exactly.
MeshData makeBoxWithBevel(Vec3 size, float bevel, int segmentsPerHalf) {
    const Vec3 half = positive(size) * 0.5f;
    // A bevel beyond the smallest half size would turn the inner box inside out: for a size of 2,
    // 1, 2 it stops at 0.5.
    bevel = std::clamp(bevel, 0.0f, std::min({half.x, half.y, half.z}));
    const Vec3 inner = half - Vec3::one() * bevel;
    struct Face {
        Vec3 n, v;
    };
    const std::array<Face, 6> faces{{{Vec3::right(), Vec3::up()},
                                     {Vec3::left(), Vec3::up()},
                                     {Vec3::forward(), Vec3::up()},
                                     {Vec3::back(), Vec3::up()},
                                     {Vec3::up(), Vec3::forward()},
                                     {Vec3::down(), Vec3::back()}}};
    Builder b;
    for (const Face& face : faces) {
        // u is the viewer's right when looking at the face from outside (left-handed world).
        const Vec3 u = Vec3::cross(face.n, face.v);
        // The axes are unit vectors along x, y or z, so each dot product picks one half size. With
        // size 2, 4, 6 the right face gets hn 1, hu 3 and hv 2.
        const float hn = Vec3::dot(absolute(face.n), half);
        const float hu = Vec3::dot(absolute(u), half);
        const float hv = Vec3::dot(absolute(face.v), half);
        const auto us = axisStops(hu, bevel, segmentsPerHalf);
        const auto vs = axisStops(hv, bevel, segmentsPerHalf);
        // Faces do not share vertices, because each needs its own normals and uv range; indices
        // therefore count from the face's first vertex. A sharp box has 24 vertices.
        const auto first = static_cast<std::uint32_t>(b.mesh.vertices.size());
        for (float t : vs) {
            for (float s : us) {
                Vec3 p = face.n * hn + u * s + face.v * t;
                Vec3 normal = face.n, position = p;
                if (bevel > kTiny) {
                    // c is the nearest point of the inner box, and the vertex goes one bevel away
                    // from it towards p. With half 1 and bevel 0.2, the edge point (1, 1, 0) has c
                    // = (0.8, 0.8, 0) and moves to (0.941, 0.941, 0), while (1, 0, 0) on the flat
                    // part stays where it is.
                    Vec3 c{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                           std::clamp(p.z, -inner.z, inner.z)};
                    normal = (p - c).normalized();
                    position = c + normal * bevel;
                }
                // The uv comes from the stops before rounding, so it still spans exactly 0 to 1 on
                // each face.
                b.add(position, normal, {(s + hu) / (2 * hu), (t + hv) / (2 * hv)});
            }
        }
        const auto columns = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                std::uint32_t bl = first + j * columns + i;
                b.quad(bl, bl + 1, bl + 1 + columns, bl + columns);
            }
        }
    }
    return b.finish();
}

// Angle of segment k around the Y axis: starts at the back (+Z) so that the texture seam faces away from a
// camera looking along +Z, and grows towards the viewer's right on the front.
float aroundAngle(int k, int segments) {
    // The modulo gives k = segments the very same angle as k = 0, so the two seam columns coincide
    // exactly. With 4 segments, k = 0, 1, 2, 3 lie at +Z, -X, -Z and +X.
    return 0.5f * kPi + 2.0f * kPi * static_cast<float>(k % segments) / static_cast<float>(segments);
}

// A point of a profile turned around the Y axis: radius in units of the shape's radii, y in world units and
// the profile normal in the same (radius, y) space.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns a profile (bottom to top, starting and ending on the axis or on a rim) around the Y axis.
MeshData lathe(const std::vector<ProfilePoint>& profile, Vec2 radii, int segments) {
    // Each profile point becomes a row of segments + 1 vertices; the extra one repeats the first
    // position so that u can reach 1 at the seam. Neighbouring rows are then joined by quads, or
    // by single triangles where a row lies on the axis. A profile with fewer than two points gives
    // an empty mesh.
    Builder b;
    if (profile.size() < 2) return b.finish();
    // Texture v runs along the profile.
    std::vector<float> along(profile.size(), 0.0f);
    for (std::size_t i = 1; i < profile.size(); ++i) {
        // Radii count as fractions here and y as world units. A cylinder of height 2 measures 0,
        // 1, 1, 3, 3, 4 along its profile, so its side takes v from 0.25 to 0.75.
        along[i] = along[i - 1] + std::hypot(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y);
    }
    const float total = along.back() > kTiny ? along.back() : 1.0f;
    std::vector<std::uint32_t> rowStart;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        rowStart.push_back(static_cast<std::uint32_t>(b.mesh.vertices.size()));
        for (int k = 0; k <= segments; ++k) {
            float a = aroundAngle(k, segments);
            float c = std::cos(a), s = std::sin(a);
            Vec3 position{p.r * radii.x * c, p.y, p.r * radii.y * s};
            // Normals transform with the inverse of the radii scaling.
            Vec3 normal = Vec3{p.nr * c / radii.x, p.ny, p.nr * s / radii.y}.normalized();
            // On the axis the whole row is one point, so each vertex takes the u of its triangle's
            // middle: with 4 segments the first gets 0.125. This keeps the texture from skewing
            // towards one side.
            float u = p.r < kTiny ? (static_cast<float>(k) + 0.5f) / static_cast<float>(segments)
                                  : static_cast<float>(k) / static_cast<float>(segments);
            b.add(position, normal, {u, along[i] / total});
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint &lo = profile[i], &hi = profile[i + 1];
        // Profiles repeat a point with another normal to get a hard edge; joining those two rows
        // would only add triangles without area.
        if (std::fabs(lo.r - hi.r) < kTiny && std::fabs(lo.y - hi.y) < kTiny) continue; // a crease
        const bool loAxis = lo.r < kTiny, hiAxis = hi.r < kTiny;
        if (loAxis && hiAxis) continue;
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k) {
            std::uint32_t bl = rowStart[i] + k, br = bl + 1, tl = rowStart[i + 1] + k, tr = tl + 1;
            // Where one row collapses to a point, one of the quad's two triangles has no area, so
            // only the other is added, in the same clockwise order.
            if (loAxis) {
                b.tri(bl, tl, tr);
            } else if (hiAxis) {
                b.tri(bl, tl, br);
            } else {
                b.quad(bl, br, tr, tl);
            }
        }
    }
    return b.finish();
}

int atLeast(int v, int minimum) {
    return v < minimum ? minimum : v;
}

} // namespace

// Must run again after vertices change. Starting from the first vertex rather than from zero keeps
// the origin out of the box when the mesh does not reach it.
void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3::zero();
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const auto& v : vertices) {
        for (int i = 0; i < 3; ++i) {
            boundsMin[i] = std::min(boundsMin[i], v.position[i]);
            boundsMax[i] = std::max(boundsMax[i], v.position[i]);
        }
    }
}

// The names serve both for lookup in meshKindByName and as the start of the cache key, so they
// must stay distinct.
std::string_view meshKindName(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box: return "box";
    case MeshKind::RoundedBox: return "roundedBox";
    case MeshKind::Cylinder: return "cylinder";
    case MeshKind::Sphere: return "sphere";
    case MeshKind::Plane: return "plane";
    case MeshKind::Disc: return "disc";
    case MeshKind::Ring: return "ring";
    case MeshKind::Quad: return "quad";
    case MeshKind::Bottle: return "bottle";
    case MeshKind::BottleLiquid: return "bottleLiquid";
    }
    return "box";
}

std::optional<MeshKind> meshKindByName(std::string_view name) {
    // A new kind has to be added to this list as well, or its name will not be found.
    for (auto kind : {MeshKind::Box, MeshKind::RoundedBox, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Plane,
                      MeshKind::Disc, MeshKind::Ring, MeshKind::Quad, MeshKind::Bottle, MeshKind::BottleLiquid}) {
        if (meshKindName(kind) == name) return kind;
    }
    return std::nullopt;
}

// Each parameter that changes a kind's geometry must be part of its key, or two different shapes
// would share one cached mesh; a surplus one only costs a duplicate. Values go in as given, before
// the makers clamp them.
std::string MeshShape::key() const {
    std::string k = fmt::format("{}:{},{},{}", meshKindName(kind), size.x, size.y, size.z);
    switch (kind) {
    case MeshKind::Box: break;
    case MeshKind::Plane:
    case MeshKind::Quad:
        // Zero and one subdivision build the same single cell, so both keep the short key.
        if (subdivisions > 1) k += fmt::format(":{}", subdivisions);
        break;
    case MeshKind::RoundedBox: k += fmt::format(":{}:{}", bevel, segments); break;
    case MeshKind::Cylinder:
    case MeshKind::Sphere:
    case MeshKind::Disc: k += fmt::format(":{}", segments); break;
    case MeshKind::Ring: k += fmt::format(":{}:{}", innerRatio, segments); break;
    case MeshKind::Bottle: k += fmt::format(":{}:{}:{}", neckWidth, neckLength, segments); break;
    case MeshKind::BottleLiquid: k += fmt::format(":{}:{}:{}:{}", neckWidth, neckLength, segments, fill); break;
    }
    return k;
}

MeshData makeBox(Vec3 size) {
    return makeBoxWithBevel(size, 0.0f, 1);
}

// Odd counts round up: 3 segments become 2 per half, so each edge gets 4.
MeshData makeRoundedBox(Vec3 size, float bevel, int segments) {
    // Each face carries half of every rounded edge (up to the diagonal).
    return makeBoxWithBevel(size, bevel, atLeast((segments + 1) / 2, 1));
}

MeshData makeCylinder(Vec3 size, int segments) {
    size = positive(size);
    const float h = size.y * 0.5f;
    // The profile runs along the bottom, up the side and back to the axis along the top. Both rims
    // appear twice, once with the cap's normal and once with the side's, which gives sharp edges.
    return lathe({{0, -h, 0, -1}, {1, -h, 0, -1}, {1, -h, 1, 0}, {1, h, 1, 0}, {1, h, 0, 1}, {0, h, 0, 1}},
                 {size.x * 0.5f, size.z * 0.5f}, atLeast(segments, 3));
}

MeshData makeSphere(Vec3 size, int segments, int rings) {
    size = positive(size);
    rings = atLeast(rings, 2);
    const Vec3 r = size * 0.5f;
    // In the lathe's space the radius is a unit circle scaled by the x and z radii.
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        float phi = -0.5f * kPi + kPi * static_cast<float>(j) / static_cast<float>(rings);
        // The cosine of a float quarter turn is not exactly zero, so the poles are set onto the
        // axis by hand.
        float c = j == 0 || j == rings ? 0.0f : std::cos(phi), s = std::sin(phi);
        // The ellipse (c, r.y s) has normal (c, s / r.y) in (radius, y) space.
        profile.push_back({c, r.y * s, c, s / r.y});
    }
    return lathe(profile, {r.x, r.z}, atLeast(segments, 3));
}

// Lays n by n cells in the xz plane, centred on the origin and facing up; 2 subdivisions give 9
// vertices and 8 triangles. Neighbouring cells share vertices, as normal and uv agree there.
MeshData makePlane(Vec2 size, int subdivisions) {
    Builder b;
    const int n = atLeast(subdivisions, 1);
    const float w = positive(size.x, kTiny), d = positive(size.y, kTiny);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            b.add({(u - 0.5f) * w, 0, (v - 0.5f) * d}, Vec3::up(), {u, v});
        }
    }
    const auto columns = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            std::uint32_t bl = j * columns + i;
            b.quad(bl, bl + 1, bl + 1 + columns, bl + columns);
        }
    }
    return b.finish();
}

MeshData makeDisc(Vec2 size, int segments) {
    return makeRing(size, 0.0f, segments);
}

// Builds a flat ring facing up, or a fan around a centre vertex when the inner ratio is
// practically zero, which is how makeDisc uses it. The cap of 0.999 keeps some width between the
// two rims.
MeshData makeRing(Vec2 size, float innerRatio, int segments) {
    Builder b;
    segments = atLeast(segments, 3);
    innerRatio = std::clamp(innerRatio, 0.0f, 0.999f);
    const Vec2 r{positive(size.x, kTiny) * 0.5f, positive(size.y, kTiny) * 0.5f};
    auto vertex = [&](float scale, int k) {
        float a = aroundAngle(k, segments);
        Vec3 p{scale * r.x * std::cos(a), 0, scale * r.y * std::sin(a)};
        // The uv follows the position, so the texture lies flat across the ring's full extent
        // instead of wrapping around it. The rim therefore needs no second seam vertex, and the
        // last segment can return to index 0.
        return b.add(p, Vec3::up(), {p.x / (2 * r.x) + 0.5f, p.z / (2 * r.y) + 0.5f});
    };
    if (innerRatio < kTiny) {
        std::uint32_t centre = b.add(Vec3::zero(), Vec3::up(), {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int k = 0; k < segments; ++k) rim.push_back(vertex(1.0f, k));
        for (int k = 0; k < segments; ++k)
            b.tri(centre, rim[static_cast<std::size_t>((k + 1) % segments)], rim[static_cast<std::size_t>(k)]);
        return b.finish();
    }
    std::vector<std::uint32_t> inner, outer;
    for (int k = 0; k < segments; ++k) {
        inner.push_back(vertex(innerRatio, k));
        outer.push_back(vertex(1.0f, k));
    }
    // The angle grows counter-clockwise seen from above, so the outer vertices are taken next
    // before current to keep the triangles clockwise.
    for (int k = 0; k < segments; ++k) {
        auto i0 = inner[static_cast<std::size_t>(k)], o0 = outer[static_cast<std::size_t>(k)];
        auto i1 = inner[static_cast<std::size_t>((k + 1) % segments)],
             o1 = outer[static_cast<std::size_t>((k + 1) % segments)];
        b.tri(i0, o1, o0);
        b.tri(i0, i1, o1);
    }
    return b.finish();
}

// Same grid as makePlane, but upright in the xy plane and facing -Z, towards a camera that looks
// along +Z.
MeshData makeQuad(Vec2 size, int subdivisions) {
    Builder b;
    const int n = atLeast(subdivisions, 1);
    const float w = positive(size.x, kTiny), h = positive(size.y, kTiny);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            b.add({(u - 0.5f) * w, (v - 0.5f) * h, 0}, Vec3::back(), {u, v});
        }
    }
    const auto columns = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            std::uint32_t bl = j * columns + i;
            b.quad(bl, bl + 1, bl + 1 + columns, bl + columns);
        }
    }
    return b.finish();
}

// Neck and shoulder lengths are fractions of the height, and the body takes the rest; the neck
// width is a fraction of the body's radius. With height 2, neck length 0.25 and shoulder 0.15, the
// body ends at y = 0.2, the shoulder at 0.5 and the neck at 1.
MeshData makeBottle(const BottleShape& shape) {
    const Vec3 size = positive(shape.size);
    const float height = size.y, bottom = -height * 0.5f, top = height * 0.5f;
    const float neck = std::clamp(shape.neckWidth, 0.05f, 1.0f);
    const float neckLength = std::clamp(shape.neckLength, 0.0f, 0.8f) * height;
    const float shoulder = std::clamp(shape.shoulder, 0.0f, 0.8f) * height;
    const float body = std::max(height - neckLength - shoulder, kTiny);
    std::vector<ProfilePoint> profile{
        {0, bottom, 0, -1}, {1, bottom, 0, -1}, {1, bottom, 1, 0}, {1, bottom + body, 1, 0}};
    constexpr int kShoulderSteps = 6;
    // The shoulder is a quarter ellipse from radius 1 in to the neck. It starts at step 1 because
    // the body's last point already is step 0, with the same sideways normal, so the two join
    // smoothly.
    for (int i = 1; i <= kShoulderSteps; ++i) {
        float a = 0.5f * kPi * static_cast<float>(i) / kShoulderSteps;
        // An ellipse's normal swaps the two half axes: the shoulder height scales the radial part
        // and the radius change the vertical part. If both vanish, the normal points up.
        float nr = shoulder * std::cos(a), ny = (1.0f - neck) * std::sin(a);
        float len = std::hypot(nr, ny);
        profile.push_back({neck + (1.0f - neck) * std::cos(a), bottom + body + shoulder * std::sin(a),
                           len > kTiny ? nr / len : 0.0f, len > kTiny ? ny / len : 1.0f});
    }
    const float neckBase = bottom + body + shoulder;
    // Repeats the shoulder's end with a sideways normal, which makes a crease where the neck
    // begins.
    profile.push_back({neck, neckBase, 1, 0});
    profile.push_back({neck, top, 1, 0});
    profile.push_back({neck, top, 0, 1});
    profile.push_back({0, top, 0, 1});
    return lathe(profile, {size.x * 0.5f, size.z * 0.5f}, atLeast(shape.segments, 3));
}

// The liquid fills only the straight body: fill 1 reaches the start of the shoulder, and fill 0
// gives an empty mesh. The body height must be worked out as in makeBottle, or the level would no
// longer match the glass.
MeshData makeBottleLiquid(const BottleShape& shape, float fill) {
    const Vec3 size = positive(shape.size);
    fill = clamp01(fill);
    if (fill <= 0.0f) return Builder{}.finish();
    const float height = size.y, bottom = -height * 0.5f;
    const float neckLength = std::clamp(shape.neckLength, 0.0f, 0.8f) * height;
    const float shoulder = std::clamp(shape.shoulder, 0.0f, 0.8f) * height;
    const float body = std::max(height - neckLength - shoulder, kTiny);
    // A little inside the glass so that the two surfaces never fight over depth.
    constexpr float kInset = 0.92f;
    const float floor = bottom + height * 0.02f;
    // With height 2 and a body ending at y = 0.2, the floor is -0.96 and half full gives -0.96 +
    // 1.16 * 0.5 = -0.38.
    const float level = floor + (bottom + body - floor) * fill;
    return lathe({{0, floor, 0, -1},
                  {kInset, floor, 0, -1},
                  {kInset, floor, 1, 0},
                  {kInset, level, 1, 0},
                  {kInset, level, 0, 1},
                  {0, level, 0, 1}},
                 {size.x * 0.5f, size.z * 0.5f}, atLeast(shape.segments, 3));
}

MeshData makeMesh(const MeshShape& shape) {
    // Shapes lying on the ground take their depth from size.z and ignore size.y; the upright quad
    // uses x and y instead.
    const Vec2 flat{shape.size.x, shape.size.z};
    switch (shape.kind) {
    case MeshKind::Box: return makeBox(shape.size);
    case MeshKind::RoundedBox: return makeRoundedBox(shape.size, shape.bevel, shape.segments);
    case MeshKind::Cylinder: return makeCylinder(shape.size, shape.segments);
    // Half as many rings as segments gives equal angles both ways: 16 segments and 8 rings are
    // both steps of 22.5 degrees.
    case MeshKind::Sphere: return makeSphere(shape.size, shape.segments, atLeast(shape.segments / 2, 2));
    case MeshKind::Plane: return makePlane(flat, shape.subdivisions);
    case MeshKind::Disc: return makeDisc(flat, shape.segments);
    case MeshKind::Ring: return makeRing(flat, shape.innerRatio, shape.segments);
    case MeshKind::Quad: return makeQuad({shape.size.x, shape.size.y}, shape.subdivisions);
    case MeshKind::Bottle:
    case MeshKind::BottleLiquid: {
        // The shoulder is fixed here and so is absent from MeshShape::key(); making it adjustable
        // means adding it there too.
        BottleShape bottle{shape.size, shape.neckWidth, shape.neckLength, 0.15f, shape.segments};
        return shape.kind == MeshKind::Bottle ? makeBottle(bottle) : makeBottleLiquid(bottle, shape.fill);
    }
    }
    return makeBox(shape.size);
}

// The one instance is built on the first call and lives until the program ends.
MeshLibrary& MeshLibrary::shared() {
    static MeshLibrary library;
    return library;
}

// Each mesh has its own heap allocation, so a returned reference stays valid while further shapes
// are added.
const MeshData& MeshLibrary::get(const MeshShape& shape) {
    std::string key = shape.key();
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(std::move(key), std::make_unique<MeshData>(makeMesh(shape))).first;
    return *it->second;
}

} // namespace platform
