// The physics system of a world: fixed steps, contact and trigger callbacks, layer matrix, sphere and ray queries.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/contact.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/engine_system.hpp"
#include "platform/scene/world.hpp"

namespace platform {

class ComponentRegistry;

namespace physics_detail {
struct Simulation;
} // namespace physics_detail

constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
    SceneObject* object = nullptr; // the hit collider's object
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr; // the body the collider belongs to, if any
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// One per World, found with PhysicsWorld::of. The application calls onPhysicsStep once per due fixed step,
// after the components' onPhysicsStep. Each step: poses changed by code go into the bodies, the world is
// simulated, body poses come back into the transforms, contacts and triggers are delivered, and bodies and
// colliders shown or hidden meanwhile (also from inside those callbacks) join or leave the world.
// Contacts go to the components of the object carrying each side's body (the collider's own object for a
// collider without a body): onContactBegin on the first step two sides touch, onContactStay on every later step.
// Triggers report onTriggerEnter, onTriggerStay on every later step and onTriggerLeave, per collider inside,
// to the trigger's object and to the other side's body object. A pair that ends because one side left the world
// (hidden, destroyed, removed) ends silently. Queries see the poses of the last step. Bodies never sleep.
// It must not outlive its World.
class PhysicsWorld final : public EngineSystem, public ObjectListener {
public:
    int order() const override { return system_order::kPhysics; }
    const char* systemName() const override { return "PhysicsWorld"; }

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of `world`, or nullptr.
    static PhysicsWorld* of(const World& world);

    void onPhysicsStep(float step) override;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // Whether colliders on layers a and b touch (both ways). All pairs do by default.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Colliders of active objects on `layerMask` that overlap the sphere, in the order they joined the world.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);
    // The nearest collider on `layerMask` along the ray (a ray starting inside a collider does not hit it).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    // Collision objects in the simulation after the last step or query (bodies, stand-ins of body-less colliders,
    // trigger volumes): for diagnostics.
    int simulatedObjectCount() const;

    void onLayerChanged(SceneObject& object) override;

private:
    friend class RigidBody;
    friend class Collider;

    World& world_;
    std::unique_ptr<physics_detail::Simulation> simulation_;
};

// Registers RigidBody and the collider types with the registry that scene files are read with.
void registerPhysicsComponents(ComponentRegistry& registry);

} // namespace platform
