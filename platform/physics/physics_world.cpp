/*
 * Ties one Bullet simulation to a world: layer rules, gravity and queries are handed to the owned
 * Simulation, which holds the physics state. Components reach it through the world's service
 * entry, so the constructor publishes that before adopting existing objects. Steps come in through
 * onPhysicsStep, layer changes through onLayerChanged.
 */
#include "platform/physics/physics_world.hpp"

#include <map>

#include "platform/core/log.hpp"
#include "platform/physics/internal/simulation.hpp"
#include "platform/scene/component_registry.hpp"

namespace platform {
PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), simulation_(std::make_unique<physics_detail::Simulation>(world)) {
    if (world.service<PhysicsWorld>()) log::warn("a second physics world for the same world replaces the first");
    world_.setService<PhysicsWorld>(this);
    world_.addListener(*this);
    // Components shown before the service was set may have found no physics world to join, so they
    // are registered from the roots down.
    for (auto* root : world_.roots()) simulation_->adoptShown(*root);
}

PhysicsWorld::~PhysicsWorld() {
    // Both links are cut first; simulation_ goes afterwards as a member, and its destructor saves
    // velocities into the components and clears their record pointers.
    world_.removeListener(*this);
    world_.clearService<PhysicsWorld>(this);
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
    return world.service<PhysicsWorld>();
}

void PhysicsWorld::onPhysicsStep(float step) {
    try {
        // A standard exception ends the step where it was thrown: the stages after it are skipped.
        simulation_->step(step);
    } catch (const std::exception& e) {
        log::error("physics step failed: {}", e.what());
    }
}

Vec3 PhysicsWorld::gravity() const {
    return simulation_->gravity;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    simulation_->gravity = gravity;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    // With 2, 5 and false, bit 5 of row 2 and bit 2 of row 5 are cleared.
    simulation_->setLayerCollision(a, b, collide);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return simulation_->layersCollide(a, b);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    return simulation_->overlapSphere(centre, radius, layerMask, includeTriggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
    RaycastHit hit;
    if (!simulation_->raycast(origin, direction, maxDistance, layerMask, hitTriggers, hit)) return std::nullopt;
    return hit;
}

int PhysicsWorld::simulatedObjectCount() const {
    return simulation_->dynamics.getNumCollisionObjects();
}

void PhysicsWorld::onLayerChanged(SceneObject& object) {
    simulation_->layerChanged(object);
}

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<RigidBody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<CylinderCollider>();
}

} // namespace platform
