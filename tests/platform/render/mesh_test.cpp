/*
 * Checks the mesh generators by properties of the surface they return instead of by stored vertex
 * lists. Indices are first checked against the vertex array, after which triangles can be compared
 * with their normals and edges can be paired up to tell closed shapes from flat ones. Tables of
 * cases feed the same helpers, so a new shape mostly needs one more row. The remaining tests
 * compare results with each other: a rounded box with a plain one, liquid with its glass, and
 * shapes with equal keys in the shared library.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/mesh.hpp"

using namespace platform;

namespace {

using Key = std::tuple<long, long, long>;

// Positions rounded to 1e-4, so that vertices split for normals or uv seams count as one point.
Key weld(Vec3 p) {
    // For example x = 0.30004 becomes 3000, the same as x = 0.3. Integers also give the key an
    // exact order, which the map of edges needs.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Directed edges between welded points: a closed, consistently wound surface uses every edge exactly once in each
// direction.
std::map<std::pair<Key, Key>, int> directedEdges(const MeshData& m) {
    // Counts stay per direction: a triangle 0, 1, 2 adds 0 to 1, 1 to 2 and 2 to 0, and a
    // neighbour wound the same way adds the shared edge reversed.
    std::map<std::pair<Key, Key>, int> edges;
    // Adding 2 on the left avoids subtracting from an unsigned size, which would wrap around for
    // an empty mesh.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            Key a = weld(m.vertices[m.indices[t + static_cast<std::size_t>(k)]].position);
            // The modulo closes the triangle: for k = 2 the edge runs from the third corner back
            // to the first.
            Key b = weld(m.vertices[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]].position);
            ++edges[{a, b}];
        }
    }
    return edges;
}

// Triangles whose corners wind against their vertex normals, or that have no area.
int badTriangles(const MeshData& m) {
    int bad = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The length of this vector is twice the triangle's area and its direction follows the
        // winding, so one product serves both checks below.
        Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
        Vec3 normal = a.normal + b.normal + c.normal;
        // The area test comes along with the sign test because a sliver's direction is mostly
        // rounding noise. The summed normals need no scaling, as only the sign of the dot product
        // matters.
        if (face.magnitude() < 1e-9f || Vec3::dot(face, normal) <= 0.0f) ++bad;
    }
    return bad;
}

// The order matters: badTriangles indexes the vertices without checks, so the range check has to
// pass before it. A failed ASSERT returns from this helper only, and the label tells which shape
// it was.
void expectWellFormed(const MeshData& m, const std::string& label) {
    ASSERT_FALSE(m.indices.empty()) << label;
    ASSERT_EQ(m.indices.size() % 3, 0u) << label;
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size()) << label;
    for (const auto& v : m.vertices) {
        ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f) << label;
        ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y)) << label;
    }
    EXPECT_EQ(badTriangles(m), 0) << label << ": triangles wound against their normals";
}

// Compares the bounds stored in the mesh, not ones recomputed from its vertices.
void expectBounds(const MeshData& m, Vec3 min, Vec3 max, const std::string& label) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.boundsMin[i], min[i], 1e-4f) << label << " axis " << i;
        EXPECT_NEAR(m.boundsMax[i], max[i], 1e-4f) << label << " axis " << i;
    }
}

// One row of the closed shape table. A zero in vertices or triangles, or a size of zero, means
// that the row makes no claim about it and the check is left out.
struct ClosedCase {
    const char* label;
    MeshData mesh;
    Vec3 size;
    std::size_t vertices;
    std::size_t triangles;
};

// Closed means that each directed edge occurs once and its reverse occurs too. Shapes with a size
// must also be centred on the origin, reaching half the size to either side.
TEST(MeshGeneratorTest, ClosedShapesAreWatertightOutwardAndFillTheirSize) {
    BottleShape bottle;
    bottle.size = {0.6f, 1.2f, 0.6f};
    bottle.segments = 12;
    // The counts follow from the grids. A rounded box face of 6x6 points has 5x5 cells of two
    // triangles, so 50. The sphere with 8 segments and 4 rings has 5 rows of 9 vertices; its two
    // polar rows give 8 triangles each and the two between them 16 each, 48 in all.
    const ClosedCase cases[] = {
        {"box", makeBox({1, 2, 3}), {1, 2, 3}, 24, 12},
        // 4 segments per rounded edge, 2 on each face: per axis 3 stops at either end, so a face is 6x6 points.
        {"rounded box", makeRoundedBox({1, 1, 1}, 0.2f, 4), {1, 1, 1}, 6 * 36, 6 * 50},
        {"rounded box, bevel too large", makeRoundedBox({1, 0.4f, 1}, 5.0f, 4), {1, 0.4f, 1}, 0, 0},
        // Rows: bottom centre, bottom rim twice, top rim twice, top centre; 9 vertices each (seam).
        {"cylinder", makeCylinder({1, 2, 1}, 8), {1, 2, 1}, 6 * 9, 8 + 16 + 8},
        {"elliptic cylinder", makeCylinder({2, 1, 0.5f}, 16), {2, 1, 0.5f}, 0, 0},
        {"sphere", makeSphere({1, 1, 1}, 8, 4), {1, 1, 1}, 5 * 9, 8 + 2 * 16 + 8},
        {"bottle", makeBottle(bottle), bottle.size, 0, 0},
        {"liquid", makeBottleLiquid(bottle, 0.5f), {0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        expectWellFormed(c.mesh, c.label);
        const auto edges = directedEdges(c.mesh);
        for (const auto& [edge, count] : edges) {
            // Looked up with count, because operator[] would insert the missing edge and cannot be
            // used on a const map.
            auto reverse = edges.count({edge.second, edge.first});
            ASSERT_EQ(count, 1) << c.label << ": an edge used twice in one direction";
            ASSERT_EQ(reverse, 1u) << c.label << ": an open edge";
        }
        if (c.vertices) {
            EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
        }
        if (c.triangles) {
            EXPECT_EQ(c.mesh.triangleCount(), c.triangles);
        }
        if (c.size.x > 0) {
            expectBounds(c.mesh, c.size * -0.5f, c.size * 0.5f, c.label);
        }
        // Convex shapes: every normal points away from the centre.
        if (std::string(c.label) == "bottle") continue;
        // Taken from the bounds and not assumed to be the origin, since the liquid's row states no
        // size or position. The bottle was skipped above because its neck makes it concave.
        const Vec3 centre = (c.mesh.boundsMin + c.mesh.boundsMax) * 0.5f;
        for (const auto& v : c.mesh.vertices) ASSERT_GT(Vec3::dot(v.normal, v.position - centre), 0.0f) << c.label;
    }
}

TEST(MeshGeneratorTest, RoundedBoxWithoutBevelIsTheBox) {
    // With no bevel the 6 segments must add no vertices. Positions are compared index by index, so
    // both generators also have to emit their corners in the same order.
    MeshData rounded = makeRoundedBox({1, 2, 3}, 0.0f, 6);
    MeshData box = makeBox({1, 2, 3});
    ASSERT_EQ(rounded.vertices.size(), box.vertices.size());
    for (std::size_t i = 0; i < box.vertices.size(); ++i)
        EXPECT_EQ(rounded.vertices[i].position, box.vertices[i].position);
}

TEST(MeshGeneratorTest, FlatShapesFaceTheirSideAndReadUpright) {
    // Here boundaryEdges is the number of edges that only one triangle uses, which is how an open
    // surface differs from the closed ones above.
    struct Case {
        const char* label;
        MeshData mesh;
        Vec3 normal;
        std::size_t boundaryEdges;
    };
    // A plane with 3 cells per side has 4 x 3 = 12 border edges, a disc one per segment, and a
    // ring 12 on the outside plus 12 around the hole.
    const Case cases[] = {
        {"plane", makePlane({2, 4}, 3), Vec3::up(), 12},
        {"disc", makeDisc({1, 1}, 12), Vec3::up(), 12},
        {"ring", makeRing({1, 1}, 0.5f, 12), Vec3::up(), 24},
        {"quad", makeQuad({1, 2}), Vec3::back(), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        expectWellFormed(c.mesh, c.label);
        for (const auto& v : c.mesh.vertices) EXPECT_EQ(v.normal, c.normal);
        auto edges = directedEdges(c.mesh);
        std::size_t boundary = 0;
        // An edge inside the surface finds its reverse in the map and adds 0, so only the rim is
        // counted.
        for (const auto& [edge, count] : edges) boundary += edges.count({edge.second, edge.first}) == 0 ? 1 : 0;
        EXPECT_EQ(boundary, c.boundaryEdges);
        // u grows to the viewer's right (+X seen from the front or from above), v upwards.
        for (const auto& v : c.mesh.vertices) {
            float across = c.mesh.boundsMax.x - c.mesh.boundsMin.x;
            EXPECT_NEAR(v.uv.x, (v.position.x - c.mesh.boundsMin.x) / across, 1e-4f);
        }
    }
}

TEST(MeshGeneratorTest, BoxFacesShowTheirTextureUnmirroredFromOutside) {
    // Looking at the front face (normal -Z) from a camera on -Z: right is +X, so u grows with x.
    MeshData box = makeBox(Vec3::one());
    int front = 0;
    for (const auto& v : box.vertices) {
        // Exact comparison is enough to pick out this face, and the count of 4 below keeps the
        // test from passing when no vertex matches.
        if (v.normal != Vec3::back()) continue;
        ++front;
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
    EXPECT_EQ(front, 4);
}

TEST(MeshGeneratorTest, BottleLiquidStaysInsideAndRisesWithFill) {
    BottleShape shape;
    MeshData glass = makeBottle(shape);
    EXPECT_TRUE(makeBottleLiquid(shape, 0.0f).indices.empty()) << "an empty bottle has no liquid";
    float previousTop = -1e9f;
    // A fill of 3 goes past full. The top may then stay level with the one for 1.0, hence
    // EXPECT_GE below, but it still has to end under the top of the glass.
    for (float fill : {0.1f, 0.5f, 1.0f, 3.0f}) {
        MeshData liquid = makeBottleLiquid(shape, fill);
        // Only x and z; the height is checked separately below.
        for (int i : {0, 2}) {
            EXPECT_GT(liquid.boundsMin[i], glass.boundsMin[i]);
            EXPECT_LT(liquid.boundsMax[i], glass.boundsMax[i]);
        }
        EXPECT_GT(liquid.boundsMin.y, glass.boundsMin.y);
        EXPECT_GE(liquid.boundsMax.y, previousTop) << "fill " << fill;
        EXPECT_LT(liquid.boundsMax.y, glass.boundsMax.y);
        previousTop = liquid.boundsMax.y;
    }
    // The neck is narrower than the body.
    float neckRadius = 0;
    for (const auto& v : glass.vertices) {
        if (v.position.y > glass.boundsMax.y - 0.01f)
            neckRadius = std::max(neckRadius, std::hypot(v.position.x, v.position.z));
    }
    // neckWidth is a fraction of the body's width, so the radius is half the body's width times
    // that fraction.
    EXPECT_NEAR(neckRadius, shape.size.x * 0.5f * shape.neckWidth, 1e-3f);
}

TEST(MeshGeneratorTest, ShapesShareGeometryByWhatTheKindUses) {
    MeshShape box;
    MeshShape boxWithBevel = box;
    boxWithBevel.bevel = 0.3f;
    EXPECT_EQ(box.key(), boxWithBevel.key()) << "a sharp box ignores the bevel";
    MeshShape rounded = boxWithBevel;
    rounded.kind = MeshKind::RoundedBox;
    MeshShape rounder = rounded;
    rounder.bevel = 0.4f;
    EXPECT_NE(rounded.key(), rounder.key());
    // Compares addresses: equal keys must yield the very same mesh object, not just an equal copy.
    EXPECT_EQ(&MeshLibrary::shared().get(box), &MeshLibrary::shared().get(boxWithBevel));
    for (auto kind : {MeshKind::Box, MeshKind::RoundedBox, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Plane,
                      MeshKind::Disc, MeshKind::Ring, MeshKind::Quad, MeshKind::Bottle, MeshKind::BottleLiquid}) {
        // Each name must lead back to its kind, so a new kind needs both directions of the lookup
        // as well as a generator.
        EXPECT_EQ(meshKindByName(meshKindName(kind)), kind);
        MeshShape shape;
        shape.kind = kind;
        EXPECT_FALSE(makeMesh(shape).indices.empty()) << meshKindName(kind);
    }
    EXPECT_FALSE(meshKindByName("teapot"));
}

} // namespace
