// The RigidBody component: mass, drag, gravity, constraints, velocities and forces of one simulated body.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {

namespace physics_detail {
struct BodyRecord;
struct Simulation;
} // namespace physics_detail

// How addForce changes the motion: a force and an acceleration act for exactly one physics step, an impulse
// and a velocity change act at once. Force and Impulse divide by the mass, the other two do not.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about (world axes). Scene files give the sum of the flags.
enum class Constraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr Constraints operator|(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr Constraints operator&(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr Constraints operator~(Constraints a) {
    constexpr auto all = static_cast<std::uint32_t>(Constraints::FreezeAll);
    return static_cast<Constraints>(~static_cast<std::uint32_t>(a) & all);
}
constexpr bool hasAny(Constraints set, Constraints flags) {
    return (set & flags) != Constraints::None;
}

// A simulated body. Its colliders sit on its object or on objects below it (down to the next RigidBody);
// together they form one body. The body joins the physics world while the component is shown.
class RigidBody final : public Component {
public:
    static constexpr std::string_view kTypeName = "RigidBody";

    RigidBody() = default;
    ~RigidBody() override;

    // Mass in kilograms; values below a small minimum are raised to it.
    float mass() const { return mass_; }
    void setMass(float mass) { mass_ = mass; }
    // Linear drag per second: each step the velocity is divided by (1 + drag * step). 0: none.
    float drag() const { return drag_; }
    void setDrag(float drag) { drag_ = drag; }
    // The same law for the angular velocity.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag) { angularDrag_ = drag; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use) { useGravity_ = use; }
    // A kinematic body is moved by its transform or movePosition only; forces do not act on it.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    Constraints constraints() const { return constraints_; }
    void setConstraints(Constraints constraints) { constraints_ = constraints; }

    // Linear velocity in world units per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Angular velocity in radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre` (towards it for a negative strength) with `strength` at the centre falling
    // linearly to 0 at `radius`; nothing beyond the radius (a radius <= 0 reaches everywhere at full strength).
    // It acts at the body's centre of mass, the origin of its object. `upwardsModifier` lowers the centre used
    // for the direction by that much, so that the push also lifts. A body exactly at the (lowered) centre has no
    // direction to be pushed in and gets nothing.
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Moves the body to `position` in the next step: a kinematic body sweeps there (pushing what it meets),
    // a dynamic one is placed there keeping its velocity.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onShow() override;
    void onHide() override;

private:
    friend struct physics_detail::Simulation;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Constraints constraints_ = Constraints::None;

    // Kept here while the body is out of the world, and carried over when it joins.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    // Accumulated until the next step.
    Vec3 pendingForce_{};
    Vec3 pendingAcceleration_{};
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    physics_detail::BodyRecord* record_ = nullptr;
};

} // namespace platform
