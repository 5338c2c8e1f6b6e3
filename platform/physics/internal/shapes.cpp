// Collider shapes: measuring a collider at its object's scale and making the Bullet shape for it.
#include "platform/physics/internal/helpers.hpp"

#include <algorithm>

namespace platform::physics_detail {
// The meaning of `extents` depends on the shape: half sides for a box, radius in x for a sphere,
// radius and straight length for a capsule, half sizes for a cylinder. makeShape() relies on this.
// Negative scales count as positive.
ShapeSize sizeOf(const Collider& collider, Vec3 scale) {
    ShapeSize s;
    s.shape = collider.shape();
    Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float smallest = 0.0f;
    switch (collider.shape()) {
    case Collider::Shape::Box: {
        Vec3 size = static_cast<const BoxCollider&>(collider).size();
        s.extents = {std::fabs(size.x) * a.x * 0.5f, std::fabs(size.y) * a.y * 0.5f, std::fabs(size.z) * a.z * 0.5f};
        smallest = std::min({s.extents.x, s.extents.y, s.extents.z});
        break;
    }
    case Collider::Shape::Sphere: {
        // A sphere must stay round, so the largest scale applies: radius 1 at scale (1, 3, 2)
        // becomes 3.
        float r = std::fabs(static_cast<const SphereCollider&>(collider).radius()) * std::max({a.x, a.y, a.z});
        s.extents = {r, 0.0f, 0.0f};
        smallest = r;
        break;
    }
    case Collider::Shape::Capsule:
    case Collider::Shape::Cylinder: {
        const auto& axial = static_cast<const AxialCollider&>(collider);
        s.axis = std::clamp(axial.direction(), 0, 2);
        // The two axes across the shape: for axis 1 these are 2 and 0.
        float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
        float r = std::fabs(axial.radius()) * across;
        float length = std::fabs(axial.height()) * a[s.axis];
        if (collider.shape() == Collider::Shape::Capsule) {
            // The height includes both round caps. Height 2 with radius 0.5 leaves a straight part
            // of 1; height 0.5 leaves 0, which is a sphere.
            s.extents = {r, std::max(0.0f, length - 2.0f * r), 0.0f};
            smallest = r;
        } else {
            s.extents = {r, r, r};
            s.extents[s.axis] = length * 0.5f;
            smallest = std::min(r, length * 0.5f);
        }
        break;
    }
    }
    // The negated comparison also catches NaN. Clearing the extents matters because NaN differs
    // even from itself and could make an unchanged collider look changed in each step.
    s.empty = !finite(s.extents) || !(smallest >= kMinExtent);
    if (s.empty) s.extents = {};
    return s;
}

namespace {

// Bullet's plain capsule and cylinder stand along y; the X and Z classes cover the other axes. An
// empty size gives null, so callers must expect a collider without a shape.
std::unique_ptr<btCollisionShape> makeShape(const ShapeSize& s) {
    if (s.empty) return nullptr;
    switch (s.shape) {
    case Collider::Shape::Box: return std::make_unique<btBoxShape>(toBt(s.extents));
    case Collider::Shape::Sphere: return std::make_unique<btSphereShape>(s.extents.x);
    case Collider::Shape::Capsule:
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.extents.x, s.extents.y);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.extents.x, s.extents.y);
        return std::make_unique<btCapsuleShape>(s.extents.x, s.extents.y);
    case Collider::Shape::Cylinder:
        if (s.axis == 0) return std::make_unique<btCylinderShapeX>(toBt(s.extents));
        if (s.axis == 2) return std::make_unique<btCylinderShapeZ>(toBt(s.extents));
        return std::make_unique<btCylinderShape>(toBt(s.extents));
    }
    return nullptr;
}

} // namespace

void Simulation::measure(ColliderRecord& collider, Vec3 scale) {
    ShapeSize size = sizeOf(*collider.component, scale);
    if (collider.measured && size == collider.size) return;
    // Only called while nothing in the world uses the old shape.
    collider.measured = true;
    collider.size = size;
    collider.shape = makeShape(size);
    // This link lets colliderOfShape() find the collider from a shape in contacts and queries, so
    // the record must not move in memory while the shape exists.
    if (collider.shape) collider.shape->setUserPointer(&collider);
}

} // namespace platform::physics_detail
