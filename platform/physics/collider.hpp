// Collider components (box, sphere, capsule, cylinder): the shapes that bodies touch with, and trigger volumes.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class RigidBody;

namespace physics_detail {
struct ColliderRecord;
struct Simulation;
} // namespace physics_detail

// A shape on an object, sized in the object's local units: it follows the object's transform and scale.
// It belongs to the nearest RigidBody on its object or above it; without one it is moved by the scene like a
// kinematic body. A trigger touches nothing and reports what is inside it instead.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder };

    ~Collider() override;

    Shape shape() const { return shape_; }
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { isTrigger_ = trigger; }
    // Offset of the shape from the object's origin, in local units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center) { center_ = center; }
    // Surface material: the pair's values are averaged where two colliders touch.
    float friction() const { return friction_; }
    void setFriction(float friction) { friction_ = friction; }
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness) { bounciness_ = bounciness; }

    // The body this collider is part of, or nullptr (none, or not in a physics world).
    RigidBody* attachedRigidBody() const;

    void settings(SettingsVisitor& s) override;
    void onShow() override;
    void onHide() override;

protected:
    explicit Collider(Shape shape) : shape_(shape) {}

private:
    friend struct physics_detail::Simulation;

    Shape shape_;
    bool isTrigger_ = false;
    Vec3 center_{};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    physics_detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";

    BoxCollider() : Collider(Shape::Box) {}
    explicit BoxCollider(Vec3 size) : Collider(Shape::Box), size_(size) {}

    Vec3 size() const { return size_; }
    void setSize(Vec3 size) { size_ = size; }

    void settings(SettingsVisitor& s) override;

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider final : public Collider {
public:
    static constexpr std::string_view kTypeName = "SphereCollider";

    SphereCollider() : Collider(Shape::Sphere) {}
    explicit SphereCollider(float radius) : Collider(Shape::Sphere), radius_(radius) {}

    // Scaled by the largest of the object's three scales.
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }

    void settings(SettingsVisitor& s) override;

private:
    float radius_ = 0.5f;
};

// A shape around one local axis (capsules and cylinders): 0 = X, 1 = Y, 2 = Z. The height is the full length
// (for a capsule, caps included); the radius is scaled by the larger scale across the axis.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    float height() const { return height_; }
    void setHeight(float height) { height_ = height; }
    int direction() const { return direction_; }
    void setDirection(int axis) { direction_ = axis; }

    void settings(SettingsVisitor& s) override;

protected:
    explicit AxialCollider(Shape shape) : Collider(shape) {}
    AxialCollider(Shape shape, float radius, float height, int direction)
        : Collider(shape), radius_(radius), height_(height), direction_(direction) {}

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

class CapsuleCollider final : public AxialCollider {
public:
    static constexpr std::string_view kTypeName = "CapsuleCollider";

    CapsuleCollider() : AxialCollider(Shape::Capsule) {}
    CapsuleCollider(float radius, float height, int direction = 1)
        : AxialCollider(Shape::Capsule, radius, height, direction) {}
};

class CylinderCollider final : public AxialCollider {
public:
    static constexpr std::string_view kTypeName = "CylinderCollider";

    CylinderCollider() : AxialCollider(Shape::Cylinder) {}
    CylinderCollider(float radius, float height, int direction = 1)
        : AxialCollider(Shape::Cylinder, radius, height, direction) {}
};

} // namespace platform
