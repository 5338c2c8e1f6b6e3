/*
 * Keeps a body's settings and the input gathered between steps, and leaves velocities and
 * immediate pushes to Simulation. A non-null record_ means the body is registered with a
 * simulation, and it decides whether a move waits for the step or goes straight to the transform.
 * Showing the component registers it; hiding or destroying it takes it out.
 */
#include "platform/physics/rigid_body.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/physics/internal/simulation.hpp"
#include "platform/physics/physics_world.hpp"

namespace platform {

using physics_detail::Simulation;

RigidBody::~RigidBody() {
    // A simulation destroyed earlier has already set record_ to null, so this never reaches a dead
    // one.
    if (record_) record_->simulation->removeBody(*this);
}

Vec3 RigidBody::velocity() const {
    return Simulation::bodyVelocity(*this);
}

void RigidBody::setVelocity(Vec3 velocity) {
    Simulation::setBodyVelocity(*this, velocity);
}

Vec3 RigidBody::angularVelocity() const {
    return Simulation::bodyAngularVelocity(*this);
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    Simulation::setBodyAngularVelocity(*this, velocity);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    // A NaN or infinity would stay in the pending sums through every later addition, so the whole
    // call is dropped.
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse:
        // An impulse of 6 on a mass of 2 changes the velocity by 3; the minimum keeps a zero mass
        // from dividing by zero.
        Simulation::addVelocityChange(*this, force / std::max(mass_, physics_detail::kMinMass));
        break;
    case ForceMode::VelocityChange: Simulation::addVelocityChange(*this, force); break;
    }
}

void RigidBody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) return;
    // The object's pose is the body's after each step, and it already holds a teleport made since.
    Vec3 position = transform().position();
    float distance = Vec3::distance(position, centre);
    if (!std::isfinite(distance)) return;
    float falloff = 1.0f;
    if (radius > 0.0f) {
        if (distance >= radius) return;
        falloff = 1.0f - distance / radius;
    }
    Vec3 away = position - (centre - Vec3::up() * upwardsModifier);
    float length = away.magnitude();
    if (length < kEpsilon) return;
    // Falloff uses the distance to the real centre, direction the lowered one. Body at (3, 0, 0),
    // centre at the origin, radius 6, modifier 4, strength 10: falloff 0.5, away (3, 4, 0) of
    // length 5, so the push is (3, 4, 0).
    addForce(away * (strength * falloff / length), mode);
}

void RigidBody::movePosition(Vec3 position) {
    if (record_) {
        // Only the latest target is kept: a second call before the step overwrites the first.
        movePosition_ = position;
    } else {
        transform().setPosition(position);
    }
}

void RigidBody::moveRotation(Quat rotation) {
    if (record_) {
        moveRotation_ = rotation;
    } else {
        transform().setRotation(rotation);
    }
}

void RigidBody::settings(SettingsVisitor& s) {
    s("mass", mass_, SettingRange::atLeast(0));
    s("drag", drag_, SettingRange::atLeast(0));
    s("angularDrag", angularDrag_, SettingRange::atLeast(0));
    s("useGravity", useGravity_);
    s("isKinematic", isKinematic_);
    int constraints = static_cast<int>(constraints_);
    s("constraints", constraints);
    // Bits outside the six axis flags are dropped: 3 becomes 2, FreezePositionX alone.
    constraints_ = static_cast<Constraints>(static_cast<std::uint32_t>(constraints)) & Constraints::FreezeAll;
}

void RigidBody::describe(nlohmann::json& node) const {
    Vec3 v = velocity();
    node["velocity"] = nlohmann::json::array({v.x, v.y, v.z});
}

void RigidBody::onShow() {
    // Without a physics world the body stays unregistered, and one created later adopts it if it
    // is still shown.
    if (auto* physics = PhysicsWorld::of(world())) physics->simulation_->addBody(*this);
}

void RigidBody::onHide() {
    // Goes through the record, not the world's service, so the body leaves the simulation it
    // actually joined.
    if (record_) record_->simulation->removeBody(*this);
}

} // namespace platform
