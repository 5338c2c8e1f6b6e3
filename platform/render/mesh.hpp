// Procedural meshes (box, rounded box, cylinder, sphere, plane, disc, ring, quad, bottle and its liquid).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles list their corners so that cross(b - a, c - a) points out of the surface. The world is left-handed
// (x right, y up, z forward), so outward faces appear clockwise on screen. Textures read upright from outside:
// u grows to the viewer's right and v upwards, (0, 0) at the bottom-left of the image.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vec3 boundsMin;
    Vec3 boundsMax;

    std::size_t triangleCount() const { return indices.size() / 3; }
    void computeBounds();
};

enum class MeshKind { Box, RoundedBox, Cylinder, Sphere, Plane, Disc, Ring, Quad, Bottle, BottleLiquid };

std::string_view meshKindName(MeshKind kind);
std::optional<MeshKind> meshKindByName(std::string_view name);

// What a MeshRenderer asks for. Every mesh is centred on the origin and fills `size` (its bounding box):
// x and z are the diameters of round shapes, y the height. Plane, disc and ring lie in XZ facing +Y (size.y is
// unused); the quad lies in XY facing -Z, towards a camera that looks along +Z.
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    Vec3 size = Vec3::one();
    // Rounded box: radius of the rounded edges (clamped to half the smallest side).
    float bevel = 0.1f;
    // Rounded box: segments across each rounded edge (quarter circle); round shapes: segments around (at least 3).
    int segments = 24;
    // Plane and quad: cells along each side (a waving cloth needs vertices inside).
    int subdivisions = 1;
    // Ring: inner radius as a fraction of the outer one.
    float innerRatio = 0.5f;
    // Bottle: neck diameter and neck length as fractions of the width and height.
    float neckWidth = 0.4f;
    float neckLength = 0.3f;
    // Bottle liquid: how full the body is, 0..1.
    float fill = 0.7f;

    // Equal for shapes that make the same geometry (fields the kind ignores do not count).
    std::string key() const;
};

MeshData makeBox(Vec3 size);
MeshData makeRoundedBox(Vec3 size, float bevel, int segments);
MeshData makeCylinder(Vec3 size, int segments);
MeshData makeSphere(Vec3 size, int segments, int rings);
MeshData makePlane(Vec2 size, int subdivisions = 1);
MeshData makeDisc(Vec2 size, int segments);
MeshData makeRing(Vec2 size, float innerRatio, int segments);
MeshData makeQuad(Vec2 size, int subdivisions = 1);

struct BottleShape {
    // Bounding box: diameters in x and z, height in y.
    Vec3 size{0.6f, 1.2f, 0.6f};
    float neckWidth = 0.4f;
    float neckLength = 0.3f;
    // Height of the curved shoulder between body and neck, as a fraction of the height.
    float shoulder = 0.15f;
    int segments = 24;
};
// The glass: body, shoulder and neck, closed at the bottom and at the mouth.
MeshData makeBottle(const BottleShape& shape);
// The liquid inside the body, a closed cylinder slightly inside the glass up to `fill` (0..1) of the body.
MeshData makeBottleLiquid(const BottleShape& shape, float fill);

MeshData makeMesh(const MeshShape& shape);

// Generated meshes shared by every renderer asking for the same shape.
class MeshLibrary {
public:
    static MeshLibrary& shared();
    const MeshData& get(const MeshShape& shape);
    std::size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<MeshData>> meshes_;
};

} // namespace platform
