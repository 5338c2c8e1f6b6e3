/*
 * Registers colliders with the physics simulation when they are shown and passes their values to a
 * settings visitor. A non-null record_ marks a registered collider, and removal sets it back to
 * null, so hiding and then destroying one removes it once.
 */
#include "platform/physics/collider.hpp"

#include "platform/physics/internal/simulation.hpp"
#include "platform/physics/physics_world.hpp"

namespace platform {

using physics_detail::Simulation;

Collider::~Collider() {
    if (record_) record_->simulation->removeCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    return Simulation::attachedBody(*this);
}

void Collider::settings(SettingsVisitor& s) {
    s("isTrigger", isTrigger_);
    s("center", center_);
    s("friction", friction_, SettingRange::atLeast(0));
    s("bounciness", bounciness_, SettingRange::between(0, 1));
}

void Collider::onShow() {
    // Without a physics world nothing is registered, and record_ stays null.
    if (auto* physics = PhysicsWorld::of(world())) physics->simulation_->addCollider(*this);
}

void Collider::onHide() {
    if (record_) record_->simulation->removeCollider(*this);
}

void BoxCollider::settings(SettingsVisitor& s) {
    // The shared values are visited before the shape's own.
    Collider::settings(s);
    s("size", size_);
}

void SphereCollider::settings(SettingsVisitor& s) {
    Collider::settings(s);
    s("radius", radius_, SettingRange::atLeast(0));
}

void AxialCollider::settings(SettingsVisitor& s) {
    Collider::settings(s);
    s("radius", radius_, SettingRange::atLeast(0));
    s("height", height_, SettingRange::atLeast(0));
    s("direction", direction_);
}

} // namespace platform
