// The simulation's set-up and teardown, Bullet's global callbacks, the layer matrix and pair filter, the step.
#include "platform/physics/internal/helpers.hpp"

#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform::physics_detail {
namespace {

int liveSimulations = 0;

// Colliders of one compound pair touch only when their layers do.
bool childShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    ColliderRecord* ca = Simulation::colliderOfShape(a);
    ColliderRecord* cb = Simulation::colliderOfShape(b);
    if (!ca || !cb) return true;
    return ca->simulation->layersCollide(ca->layer, cb->layer);
}

// Per-collider materials: the two colliders' values are averaged.
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                      const btCollisionObjectWrapper* second, int, int) {
    ColliderRecord* a = Simulation::colliderOfShape(first->getCollisionShape());
    ColliderRecord* b = Simulation::colliderOfShape(second->getCollisionShape());
    if (a && b) {
        point.m_combinedFriction = (a->friction + b->friction) * 0.5f;
        point.m_combinedRestitution = (a->bounciness + b->bounciness) * 0.5f;
    }
    return true;
}

} // namespace

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const Record* a = recordOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Record* b = recordOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) {
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    }
    return Simulation::pairAllowed(*a, *b);
}

Simulation::Simulation(World& world_) : world(world_) {
    layerMasks.fill(0xffffffffu);
    // Gravity, drag and forces are integrated by us before each step.
    dynamics.setGravity(btVector3(0, 0, 0));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.getPairCache()->setInternalGhostPairCallback(&ghostPairs);
    if (liveSimulations++ == 0) {
        gCompoundChildShapePairCallback = &childShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &childShapesMayTouch;
        gContactAddedCallback = &combineMaterials;
    }
}

Simulation::~Simulation() {
    for (auto& b : bodies) {
        if (b->component) {
            if (b->body) {
                b->component->velocity_ = toVec(b->body->getLinearVelocity());
                b->component->angularVelocity_ = toVec(b->body->getAngularVelocity());
            }
            b->component->record_ = nullptr;
        }
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    }
    for (auto& c : colliders) {
        if (c->component) c->component->record_ = nullptr;
        if (c->ghost && c->inWorld) dynamics.removeCollisionObject(c->ghost.get());
    }
    bodies.clear();
    colliders.clear();
    if (--liveSimulations == 0) {
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        gContactAddedCallback = nullptr;
    }
}

void Simulation::layerChanged(SceneObject& object) {
    // Most objects that change layer carry no collider (a block's pieces, widgets): nothing to look for.
    if (!object.getComponent<Collider>()) return;
    for (auto& c : colliders) {
        if (!c->alive || c->object != &object) continue;
        c->layer = object.layer();
        if (c->trigger) {
            c->rebuild = true;
        } else if (c->owner) {
            c->owner->rebuild = true;
        }
        structureDirty = true;
    }
}

void Simulation::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        log::warn("setLayerCollision: layers {} and {} must be in 0-31", a, b);
        return;
    }
    auto set = [this, collide](int row, int column) {
        std::uint32_t bit = 1u << column;
        auto& mask = layerMasks[static_cast<std::size_t>(row)];
        mask = collide ? (mask | bit) : (mask & ~bit);
    };
    set(a, b);
    set(b, a);
    // Pairs already found keep going until their objects are put back into the world.
    for (auto& body : bodies) body->rebuild = true;
    for (auto& c : colliders) {
        if (c->trigger) c->rebuild = true;
    }
    structureDirty = true;
}

bool Simulation::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((layerMasks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

bool Simulation::pairAllowed(const Record& a, const Record& b) {
    if (!a.alive || !b.alive) return false;
    if ((a.group & b.mask) == 0 || (b.group & a.mask) == 0) return false;
    if (a.kind == Record::Kind::Trigger && b.kind == Record::Kind::Trigger) return false;
    if (a.kind == Record::Kind::Trigger || b.kind == Record::Kind::Trigger) {
        const auto& trigger = static_cast<const ColliderRecord&>(a.kind == Record::Kind::Trigger ? a : b);
        const auto& body = static_cast<const BodyRecord&>(a.kind == Record::Kind::Trigger ? b : a);
        // Not with its own body; and one side must carry a rigid body.
        if (trigger.owner == &body) return false;
        return trigger.owner != nullptr || body.component != nullptr;
    }
    const auto& first = static_cast<const BodyRecord&>(a);
    const auto& second = static_cast<const BodyRecord&>(b);
    return first.dynamic() || second.dynamic();
}

void Simulation::step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    sync();
    pushPoses();
    sync();
    applyForces(dt);
    dynamics.stepSimulation(dt, 0, dt);
    readBack();
    // Both are read before any callback runs: callbacks see this step's touches, whatever they change.
    auto contacts = collectContacts();
    auto triggers = collectTriggers();
    deliver(contacts, triggers, dt);
    sync();
}

} // namespace platform::physics_detail
