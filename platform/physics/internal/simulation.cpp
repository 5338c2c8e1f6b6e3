#include "platform/physics/internal/simulation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace platform::physics_detail {
namespace {

// Overlap queries accept shapes this close without touching (rounding of the narrow phase).
constexpr float kOverlapSlop = 1e-4f;
constexpr float kMaxRayLength = 1e5f;
// A child collider's pose relative to its body is refreshed when it moved more than this.
constexpr float kLocalPoseTolerance = 1e-5f;

int liveSimulations = 0;

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat toQuat(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}
btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Record* recordOf(const btCollisionObject* object) {
    return object ? static_cast<Record*>(object->getUserPointer()) : nullptr;
}

bool near(Vec3 a, Vec3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

bool near(Quat a, Quat b, float tolerance) {
    // q and -q are the same rotation.
    if (Quat::dot(a, b) < 0.0f) b = Quat{-b.x, -b.y, -b.z, -b.w};
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

bool isIdentity(Vec3 position, Quat rotation) {
    return near(position, Vec3::zero(), kLocalPoseTolerance) && near(rotation, Quat::identity(), kLocalPoseTolerance);
}

std::uintptr_t chainOf(const SceneObject& object) {
    std::uintptr_t chain = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        chain = chain * 1000003u ^ reinterpret_cast<std::uintptr_t>(o);
    }
    return chain;
}

float nonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

btVector3 linearFactorOf(Constraints c) {
    auto free = [c](Constraints axis) { return hasAny(c, axis) ? 0.0f : 1.0f; };
    return {free(Constraints::FreezePositionX), free(Constraints::FreezePositionY), free(Constraints::FreezePositionZ)};
}

btVector3 angularFactorOf(Constraints c) {
    auto free = [c](Constraints axis) { return hasAny(c, axis) ? 0.0f : 1.0f; };
    return {free(Constraints::FreezeRotationX), free(Constraints::FreezeRotationY), free(Constraints::FreezeRotationZ)};
}

float massOf(const RigidBody& body) {
    float m = body.mass();
    return std::isfinite(m) && m > kMinMass ? m : kMinMass;
}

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
        float r = std::fabs(static_cast<const SphereCollider&>(collider).radius()) * std::max({a.x, a.y, a.z});
        s.extents = {r, 0.0f, 0.0f};
        smallest = r;
        break;
    }
    case Collider::Shape::Capsule:
    case Collider::Shape::Cylinder: {
        const auto& axial = static_cast<const AxialCollider&>(collider);
        s.axis = std::clamp(axial.direction(), 0, 2);
        float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
        float r = std::fabs(axial.radius()) * across;
        float length = std::fabs(axial.height()) * a[s.axis];
        if (collider.shape() == Collider::Shape::Capsule) {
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
    s.empty = !finite(s.extents) || !(smallest >= kMinExtent);
    if (s.empty) s.extents = {};
    return s;
}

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

// Whether a query may report this collider.
bool queryable(const ColliderRecord& c, std::uint32_t layerMask, bool triggers) {
    if (!c.alive || !c.component) return false;
    if (c.trigger && !triggers) return false;
    const SceneObject& o = *c.object;
    if (!c.component->isActiveAndEnabled() || o.isDestroying()) return false;
    int layer = o.layer();
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
}

// Calls `call` on every shown component of `object`, each guarded; stops once a callback hides the object.
template <typename F> void forEachReceiver(SceneObject& object, const char* hook, F&& call) {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    const auto& components = object.components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->isActiveAndEnabled()) continue;
        World::guarded(*c, hook, [&] { call(*c); });
        if (!object.activeInHierarchy()) return;
    }
}

// Resets the delivery flag however delivery ends.
struct DeliveryScope {
    explicit DeliveryScope(bool& flag_) : flag(flag_) { flag = true; }
    ~DeliveryScope() { flag = false; }
    bool& flag;
};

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

// --- registration ----------------------------------------------------------------------------------------------

void Simulation::addBody(RigidBody& component) {
    if (component.record_) return;
    auto record = std::make_unique<BodyRecord>(*this, nextId++);
    record->component = &component;
    record->object = &component.object();
    component.record_ = record.get();
    bodies.push_back(std::move(record));
    structureDirty = topologyDirty = true;
}

void Simulation::removeBody(RigidBody& component) {
    if (component.record_) killBody(*component.record_);
}

void Simulation::addCollider(Collider& component) {
    if (component.record_) return;
    auto record = std::make_unique<ColliderRecord>(*this, nextId++);
    record->component = &component;
    record->object = &component.object();
    record->layer = component.object().layer();
    record->friction = component.friction();
    record->bounciness = component.bounciness();
    component.record_ = record.get();
    colliders.push_back(std::move(record));
    structureDirty = topologyDirty = true;
}

void Simulation::removeCollider(Collider& component) {
    if (component.record_) killCollider(*component.record_);
}

void Simulation::adoptShown(SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* body = dynamic_cast<RigidBody*>(c.get())) addBody(*body);
        if (auto* collider = dynamic_cast<Collider*>(c.get())) addCollider(*collider);
    }
    for (const auto& child : object.children()) adoptShown(*child);
}

void Simulation::killBody(BodyRecord& body) {
    if (!body.alive) return;
    body.alive = false;
    structureDirty = topologyDirty = true;
    if (body.component) {
        if (body.body) {
            body.component->velocity_ = toVec(body.body->getLinearVelocity());
            body.component->angularVelocity_ = toVec(body.body->getAngularVelocity());
        }
        body.component->record_ = nullptr;
        body.component = nullptr;
    } else {
        auto it = standIns.find(body.object);
        if (it != standIns.end() && it->second == &body) standIns.erase(it);
    }
}

void Simulation::killCollider(ColliderRecord& collider) {
    if (!collider.alive) return;
    collider.alive = false;
    structureDirty = true;
    if (collider.component) {
        collider.component->record_ = nullptr;
        collider.component = nullptr;
    }
    if (collider.trigger) {
        collider.owner = nullptr;
    } else {
        detachSolid(collider);
    }
}

void Simulation::retireDestroying() {
    // Destroyed components and objects stay in the scene until the end of the frame, but not in the simulation.
    for (auto& b : bodies) {
        if (b->alive && b->component && (b->component->isDestroying() || b->object->isDestroying())) killBody(*b);
    }
    for (auto& c : colliders) {
        if (c->alive && c->component && (c->component->isDestroying() || c->object->isDestroying())) {
            killCollider(*c);
        }
    }
}

// --- structure -------------------------------------------------------------------------------------------------

BodyRecord* Simulation::nearestBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* body = dynamic_cast<RigidBody*>(c.get());
            if (body && body->record_ && body->record_->alive) return body->record_;
        }
    }
    return nullptr;
}

BodyRecord& Simulation::standInFor(SceneObject& object) {
    auto it = standIns.find(&object);
    if (it != standIns.end()) return *it->second;
    auto record = std::make_unique<BodyRecord>(*this, nextId++);
    record->object = &object;
    record->kinematic = true;
    BodyRecord& ref = *record;
    standIns[&object] = &ref;
    bodies.push_back(std::move(record));
    structureDirty = true;
    return ref;
}

void Simulation::detachSolid(ColliderRecord& collider) {
    BodyRecord* owner = collider.owner;
    collider.owner = nullptr;
    collider.childIndex = -1;
    if (!owner) return;
    auto& list = owner->colliders;
    list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
    owner->rebuild = true;
    structureDirty = true;
    if (!owner->component && list.empty()) killBody(*owner);
}

void Simulation::resolveOwners() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& c = *colliders[i];
        if (!c.alive) continue;
        c.chain = chainOf(*c.object);
        BodyRecord* body = nearestBody(*c.object);
        if (c.component->isTrigger()) {
            if (!c.trigger) {
                detachSolid(c);
                c.trigger = true;
                c.rebuild = true;
            }
            if (c.owner != body) {
                // Re-added so that the pair filter sees the new owner.
                c.owner = body;
                c.rebuild = true;
            }
        } else {
            if (c.trigger) {
                c.trigger = false;
                c.owner = nullptr;
                c.rebuild = true;
            }
            BodyRecord* target = body ? body : &standInFor(*c.object);
            if (c.owner != target) {
                detachSolid(c);
                c.owner = target;
                target->colliders.push_back(&c);
                target->rebuild = true;
            }
        }
    }
    topologyDirty = false;
}

void Simulation::takeOut(BodyRecord& body) {
    if (body.inWorld) {
        dynamics.removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    body.rebuild = true;
    structureDirty = true;
}

void Simulation::takeOut(ColliderRecord& trigger) {
    if (trigger.inWorld && trigger.ghost) {
        dynamics.removeCollisionObject(trigger.ghost.get());
        trigger.inWorld = false;
    }
    trigger.rebuild = true;
    structureDirty = true;
}

void Simulation::measure(ColliderRecord& collider, Vec3 scale) {
    ShapeSize size = sizeOf(*collider.component, scale);
    if (collider.measured && size == collider.size) return;
    // Only called while nothing in the world uses the old shape.
    collider.measured = true;
    collider.size = size;
    collider.shape = makeShape(size);
    if (collider.shape) collider.shape->setUserPointer(&collider);
}

void Simulation::placeLocally(ColliderRecord& collider) {
    const BodyRecord& owner = *collider.owner;
    const Transform& t = collider.object->transform();
    Vec3 offset = Vec3::scale(collider.component->center(), t.lossyScale());
    if (collider.object == owner.object) {
        collider.localPosition = offset;
        collider.localRotation = Quat::identity();
        return;
    }
    const Transform& frame = owner.object->transform();
    Quat inverse = frame.rotation().inverse();
    collider.localRotation = (inverse * t.rotation()).normalized();
    collider.localPosition = inverse * (t.position() - frame.position()) + collider.localRotation * offset;
}

btTransform Simulation::triggerPose(const ColliderRecord& collider) const {
    const Transform& t = collider.object->transform();
    Quat rotation = t.rotation();
    Vec3 offset = Vec3::scale(collider.component->center(), t.lossyScale());
    return toBt(t.position() + rotation * offset, rotation);
}

void Simulation::applyBodySettings(BodyRecord& b) {
    if (b.component) {
        const RigidBody& rb = *b.component;
        b.kinematic = rb.isKinematic();
        b.mass = massOf(rb);
        b.constraints = rb.constraints();
    } else {
        b.kinematic = true;
        b.constraints = Constraints::None;
    }
    int flags =
        b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (!b.dynamic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (b.dynamic()) {
        btCollisionShape* shape = b.body->getCollisionShape();
        bool empty = b.compound && b.compound->getNumChildShapes() == 0;
        if (shape && !empty) shape->calculateLocalInertia(b.mass, inertia);
        b.body->setMassProps(b.mass, inertia);
    } else {
        b.body->setMassProps(0, inertia);
    }
    b.body->updateInertiaTensor();
    b.linearFactor = linearFactorOf(b.constraints);
    b.angularFactor = angularFactorOf(b.constraints);
    b.body->setLinearFactor(b.linearFactor);
    b.body->setAngularFactor(b.angularFactor);
    b.body->setDamping(0, 0);
    // No gyroscopic terms: a frozen rotation stays frozen.
    b.body->setFlags(0);
}

void Simulation::rebuildBody(BodyRecord& b) {
    b.rebuild = false;
    std::vector<ColliderRecord*> parts;
    for (auto* c : b.colliders) {
        c->childIndex = -1;
        if (c->shape) parts.push_back(c);
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    b.directCollider = nullptr;
    if (parts.size() == 1 && isIdentity(parts[0]->localPosition, parts[0]->localRotation)) {
        shape = parts[0]->shape.get();
        b.directCollider = parts[0];
    } else {
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            compound->addChildShape(toBt(parts[i]->localPosition, parts[i]->localRotation), parts[i]->shape.get());
            parts[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    bool created = false;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<Record*>(&b));
        const Transform& t = b.object->transform();
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        b.scale = t.lossyScale();
        btTransform pose = toBt(b.lastPosition, b.lastRotation);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        created = true;
    } else {
        b.body->setCollisionShape(shape);
    }
    b.compound = std::move(compound);

    b.group = 0;
    b.mask = 0;
    for (auto* c : parts) {
        b.group |= 1u << c->layer;
        b.mask |= layerMasks[static_cast<std::size_t>(c->layer)];
    }
    applyBodySettings(b);
    b.body->setFriction(parts.empty() ? 0.4f : parts[0]->friction);
    b.body->setRestitution(parts.empty() ? 0.0f : parts[0]->bounciness);
    if (created && b.dynamic()) {
        b.body->setLinearVelocity(toBt(b.component->velocity_) * b.linearFactor);
        b.body->setAngularVelocity(toBt(b.component->angularVelocity_) * b.angularFactor);
    }
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    dynamics.addRigidBody(b.body.get(), static_cast<int>(b.group), static_cast<int>(b.mask));
    b.inWorld = true;
}

void Simulation::rebuildTrigger(ColliderRecord& c) {
    c.rebuild = false;
    if (!c.shape) return; // out of the world while degenerate
    if (!c.ghost) {
        c.ghost = std::make_unique<btGhostObject>();
        c.ghost->setUserPointer(static_cast<Record*>(&c));
        c.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.ghost->forceActivationState(DISABLE_DEACTIVATION);
    }
    c.ghost->setCollisionShape(c.shape.get());
    c.ghost->setWorldTransform(triggerPose(c));
    c.group = 1u << c.layer;
    c.mask = layerMasks[static_cast<std::size_t>(c.layer)];
    dynamics.addCollisionObject(c.ghost.get(), static_cast<int>(c.group), static_cast<int>(c.mask));
    c.inWorld = true;
}

void Simulation::sync() {
    if (delivering) return;
    retireDestroying();
    if (!structureDirty) return;
    structureDirty = false;
    if (topologyDirty) resolveOwners();

    // Out of the world first: nothing may use a shape once it goes.
    for (auto& b : bodies) {
        if ((!b->alive || b->rebuild) && b->inWorld) {
            dynamics.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    }
    for (auto& c : colliders) {
        if (c->ghost && c->inWorld && (!c->alive || c->rebuild || !c->trigger)) {
            dynamics.removeCollisionObject(c->ghost.get());
            c->inWorld = false;
        }
    }
    // Pairs with a side that left end silently.
    inside.erase(std::remove_if(inside.begin(), inside.end(),
                                [](const Inside& p) {
                                    return !p.trigger->alive || !p.other->alive || !p.trigger->trigger ||
                                           p.other->trigger;
                                }),
                 inside.end());
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const auto& b) { return !b->alive; }), bodies.end());
    colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](const auto& c) { return !c->alive; }),
                    colliders.end());

    for (auto& c : colliders) {
        if (c->trigger) {
            if (c->rebuild) measure(*c, c->object->transform().lossyScale());
            continue;
        }
        c->ghost.reset();
        if (c->owner && c->owner->rebuild) {
            measure(*c, c->object->transform().lossyScale());
            placeLocally(*c);
        }
    }
    for (auto& b : bodies) {
        if (b->rebuild) rebuildBody(*b);
    }
    for (auto& c : colliders) {
        if (c->trigger && c->rebuild) rebuildTrigger(*c);
    }
}

void Simulation::layerChanged(SceneObject& object) {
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

ColliderRecord* Simulation::colliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRecord*>(shape->getUserPointer()) : nullptr;
}

ColliderRecord* Simulation::colliderAt(const BodyRecord& body, int childIndex) {
    if (body.directCollider) return body.directCollider;
    if (body.compound && childIndex >= 0 && childIndex < body.compound->getNumChildShapes()) {
        if (auto* c = colliderOfShape(body.compound->getChildShape(childIndex))) return c;
    }
    return body.colliders.empty() ? nullptr : body.colliders.front();
}

// --- the step --------------------------------------------------------------------------------------------------

void Simulation::pushPoses() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.alive || !b.body) continue;
        b.writeBack = false;
        const Transform& t = b.object->transform();
        Vec3 position = t.position();
        Quat rotation = t.rotation();
        b.scale = t.lossyScale();
        bool moved = !(position == b.lastPosition) || !(rotation == b.lastRotation);
        if (b.component) {
            RigidBody& rb = *b.component;
            if (rb.isKinematic() != b.kinematic) {
                takeOut(b);
            } else if (massOf(rb) != b.mass || rb.constraints() != b.constraints) {
                applyBodySettings(b);
                b.body->setLinearVelocity(b.body->getLinearVelocity() * b.linearFactor);
                b.body->setAngularVelocity(b.body->getAngularVelocity() * b.angularFactor);
            }
            if (rb.movePosition_ || rb.moveRotation_) {
                if (rb.movePosition_ && finite(*rb.movePosition_)) position = *rb.movePosition_;
                if (rb.moveRotation_ && finite(*rb.moveRotation_)) rotation = rb.moveRotation_->normalized();
                rb.movePosition_.reset();
                rb.moveRotation_.reset();
                moved = true;
                b.writeBack = true;
            }
        }
        if (!moved) continue;
        if (!finite(position) || !finite(rotation)) {
            log::warn("physics: '{}' has a non-finite pose; its body stays where it was", b.object->path());
            b.lastPosition = position;
            b.lastRotation = rotation;
            continue;
        }
        btTransform pose = toBt(position, rotation);
        b.body->setWorldTransform(pose);
        // A dynamic body is teleported; a kinematic one sweeps there, so that it pushes what it meets.
        if (b.dynamic()) b.body->setInterpolationWorldTransform(pose);
        b.lastPosition = position;
        b.lastRotation = rotation;
    }

    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        if (!c.alive) continue;
        const Collider& component = *c.component;
        if (component.isTrigger() != c.trigger || chainOf(*c.object) != c.chain) {
            topologyDirty = structureDirty = true;
            continue;
        }
        c.friction = component.friction();
        c.bounciness = component.bounciness();
        if (c.object->layer() != c.layer) layerChanged(*c.object);
        const bool onFrame = c.owner && c.object == c.owner->object;
        Vec3 scale = onFrame ? c.owner->scale : c.object->transform().lossyScale();
        if (!c.measured || !(sizeOf(component, scale) == c.size)) {
            if (c.trigger) {
                takeOut(c);
            } else if (c.owner) {
                takeOut(*c.owner);
            }
            measure(c, scale);
            continue;
        }
        if (c.trigger) {
            if (c.ghost && c.inWorld) c.ghost->setWorldTransform(triggerPose(c));
            continue;
        }
        if (!c.owner || c.owner->rebuild) continue;
        Vec3 offset = Vec3::scale(component.center(), scale);
        Vec3 localPosition = offset;
        Quat localRotation = Quat::identity();
        if (!onFrame) {
            const Transform& t = c.object->transform();
            Quat inverse = c.owner->lastRotation.inverse();
            localRotation = (inverse * t.rotation()).normalized();
            localPosition = inverse * (t.position() - c.owner->lastPosition) + localRotation * offset;
        }
        if (near(localPosition, c.localPosition, kLocalPoseTolerance) &&
            near(localRotation, c.localRotation, kLocalPoseTolerance)) {
            continue;
        }
        c.localPosition = localPosition;
        c.localRotation = localRotation;
        if (!c.shape) continue;
        if (c.owner->compound && c.childIndex >= 0) {
            c.owner->compound->updateChildTransform(c.childIndex, toBt(localPosition, localRotation));
        } else {
            // A shape used alone moved off the body's origin: the body needs a compound.
            takeOut(*c.owner);
        }
    }
}

void Simulation::applyForces(float dt) {
    const btVector3 g = toBt(gravity);
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.alive || !b.component || !b.inWorld) continue;
        RigidBody& rb = *b.component;
        if (b.dynamic()) {
            btVector3 acceleration = toBt(rb.pendingAcceleration_) + toBt(rb.pendingForce_) / b.mass;
            if (rb.useGravity()) acceleration += g;
            btVector3 v = b.body->getLinearVelocity() + acceleration * dt * b.linearFactor;
            v /= 1.0f + nonNegative(rb.drag()) * dt;
            btVector3 w = b.body->getAngularVelocity() / (1.0f + nonNegative(rb.angularDrag()) * dt);
            if (std::isfinite(v.length2())) b.body->setLinearVelocity(v * b.linearFactor);
            if (std::isfinite(w.length2())) b.body->setAngularVelocity(w * b.angularFactor);
        }
        rb.pendingForce_ = {};
        rb.pendingAcceleration_ = {};
    }
}

void Simulation::readBack() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.alive || !b.inWorld || !(b.dynamic() || b.writeBack)) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.object->transform();
        t.setPosition(toVec(pose.getOrigin()));
        t.setRotation(toQuat(pose.getRotation()));
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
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

std::vector<Simulation::ContactEvent> Simulation::collectContacts() {
    std::vector<ContactEvent> events;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        Record* r0 = recordOf(m->getBody0());
        Record* r1 = recordOf(m->getBody1());
        if (!r0 || !r1 || r0->kind != Record::Kind::Body || r1->kind != Record::Kind::Body) continue;
        auto* b0 = static_cast<BodyRecord*>(r0);
        auto* b1 = static_cast<BodyRecord*>(r1);
        if (!b0->alive || !b1->alive) continue;
        int best = -1;
        float closest = kTouchDistance;
        for (int j = 0; j < count; ++j) {
            float d = m->getContactPoint(j).getDistance();
            if (d <= closest) {
                closest = d;
                best = j;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& point = m->getContactPoint(best);
        ColliderRecord* c0 = colliderAt(*b0, point.m_index0);
        ColliderRecord* c1 = colliderAt(*b1, point.m_index1);
        if (!c0 || !c1) continue;
        ContactEvent e;
        Vec3 normal = toVec(point.m_normalWorldOnB); // from body 1 towards body 0
        Vec3 relative = toVec(b0->body->getLinearVelocity() - b1->body->getLinearVelocity());
        if (b0->id < b1->id) {
            e.a = b0, e.b = b1, e.colliderA = c0, e.colliderB = c1;
            e.normal = normal;
            e.relativeVelocity = relative;
        } else {
            e.a = b1, e.b = b0, e.colliderA = c1, e.colliderB = c0;
            e.normal = -normal;
            e.relativeVelocity = -relative;
        }
        e.key = {e.a->id, e.b->id};
        e.point = toVec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        e.separation = closest;
        events.push_back(e);
    }
    // One event per pair of bodies: the deepest of its manifolds (a compound pair has one per child pair).
    std::stable_sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        return x.key < y.key || (x.key == y.key && x.separation < y.separation);
    });
    events.erase(std::unique(events.begin(), events.end(),
                             [](const ContactEvent& x, const ContactEvent& y) { return x.key == y.key; }),
                 events.end());
    std::vector<PairKey> now;
    now.reserve(events.size());
    for (auto& e : events) {
        e.begin = !std::binary_search(touching.begin(), touching.end(), e.key);
        now.push_back(e.key);
    }
    touching = std::move(now);
    return events;
}

std::vector<Simulation::TriggerEvent> Simulation::collectTriggers() {
    std::vector<Inside> now;
    btManifoldArray manifolds;
    btOverlappingPairCache* pairs = dynamics.getPairCache();
    for (auto& tp : colliders) {
        ColliderRecord& t = *tp;
        if (!t.alive || !t.trigger || !t.ghost || !t.inWorld) continue;
        btAlignedObjectArray<btCollisionObject*>& overlapping = t.ghost->getOverlappingPairs();
        for (int i = 0; i < overlapping.size(); ++i) {
            btCollisionObject* object = overlapping[i];
            Record* r = recordOf(object);
            if (!r || r->kind != Record::Kind::Body || !r->alive) continue;
            auto& body = static_cast<BodyRecord&>(*r);
            btBroadphasePair* pair = pairs->findPair(t.ghost->getBroadphaseHandle(), object->getBroadphaseHandle());
            if (!pair || !pair->m_algorithm) continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int k = 0; k < manifolds.size(); ++k) {
                const btPersistentManifold* m = manifolds[k];
                const bool ghostFirst = m->getBody0() == t.ghost.get();
                for (int j = 0; j < m->getNumContacts(); ++j) {
                    const btManifoldPoint& point = m->getContactPoint(j);
                    if (point.getDistance() > 0.0f) continue;
                    ColliderRecord* other = colliderAt(body, ghostFirst ? point.m_index1 : point.m_index0);
                    if (other && other->alive) now.push_back({PairKey{t.id, other->id}, &t, other});
                }
            }
        }
    }
    auto byKey = [](const Inside& x, const Inside& y) { return x.key < y.key; };
    std::sort(now.begin(), now.end(), byKey);
    now.erase(std::unique(now.begin(), now.end(), [](const Inside& x, const Inside& y) { return x.key == y.key; }),
              now.end());

    std::vector<TriggerEvent> events;
    auto carrierOf = [](const ColliderRecord& c) { return c.owner ? c.owner->object : c.object; };
    for (const auto& p : now) {
        bool was = std::binary_search(inside.begin(), inside.end(), p, byKey);
        events.push_back(
            {p.trigger, p.other, carrierOf(*p.other), was ? TriggerEvent::Phase::Stay : TriggerEvent::Phase::Enter});
    }
    for (const auto& p : inside) {
        if (std::binary_search(now.begin(), now.end(), p, byKey)) continue;
        if (p.trigger->alive && p.other->alive) {
            events.push_back({p.trigger, p.other, carrierOf(*p.other), TriggerEvent::Phase::Leave});
        }
    }
    inside = std::move(now);
    return events;
}

void Simulation::deliver(const std::vector<ContactEvent>& contacts, const std::vector<TriggerEvent>& triggers,
                         float dt) {
    DeliveryScope scope(delivering);
    for (const auto& e : contacts) {
        const char* hook = e.begin ? "onContactBegin" : "onContactStay";
        auto deliverTo = [&](BodyRecord& self, BodyRecord& other, ColliderRecord& own, ColliderRecord& theirs,
                             Vec3 normal, Vec3 relative) {
            if (!self.alive) return;
            Contact contact{*other.object, *theirs.object, *own.object, e.point, normal, relative, e.separation};
            forEachReceiver(*self.object, hook, [&](Component& c) {
                if (e.begin) {
                    c.onContactBegin(contact);
                } else {
                    c.onContactStay(contact);
                }
            });
        };
        deliverTo(*e.a, *e.b, *e.colliderA, *e.colliderB, e.normal, e.relativeVelocity);
        deliverTo(*e.b, *e.a, *e.colliderB, *e.colliderA, -e.normal, -e.relativeVelocity);
    }
    for (const auto& e : triggers) {
        const char* hook = e.phase == TriggerEvent::Phase::Enter  ? "onTriggerEnter"
                           : e.phase == TriggerEvent::Phase::Stay ? "onTriggerStay"
                                                                  : "onTriggerLeave";
        TriggerContact contact{*e.other->object, *e.trigger->object, dt};
        auto call = [&](Component& c) {
            switch (e.phase) {
            case TriggerEvent::Phase::Enter: c.onTriggerEnter(contact); break;
            case TriggerEvent::Phase::Stay: c.onTriggerStay(contact); break;
            case TriggerEvent::Phase::Leave: c.onTriggerLeave(contact); break;
            }
        };
        if (e.trigger->alive) forEachReceiver(*e.trigger->object, hook, call);
        if (e.other->alive && e.carrier != e.trigger->object) forEachReceiver(*e.carrier, hook, call);
    }
}

// --- queries ---------------------------------------------------------------------------------------------------

std::vector<Collider*> Simulation::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                 bool includeTriggers) {
    sync();
    if (!finite(centre) || !std::isfinite(radius) || radius < 0.0f) return {};
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));

    struct Callback final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::uint32_t mask = 0;
        bool triggers = false;
        std::vector<ColliderRecord*> found;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Record* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!r || !r->alive) return false;
            return r->kind == Record::Kind::Body || triggers;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper* second, int, int) override {
            if (point.getDistance() > kOverlapSlop) return 0;
            const btCollisionObjectWrapper* other = first->getCollisionObject() == probe ? second : first;
            ColliderRecord* c = colliderOfShape(other->getCollisionShape());
            if (c && queryable(*c, mask, triggers)) found.push_back(c);
            return 0;
        }
    } callback;
    callback.probe = &probe;
    callback.mask = layerMask;
    callback.triggers = includeTriggers;
    dynamics.contactTest(&probe, callback);

    auto& found = callback.found;
    std::sort(found.begin(), found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (auto* c : found) result.push_back(c->component);
    return result;
}

bool Simulation::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                         RaycastHit& hit) {
    sync();
    float length = direction.magnitude();
    if (!finite(origin) || !std::isfinite(length) || length < kEpsilon || !(maxDistance > 0.0f)) return false;
    Vec3 unit = direction / length;
    float reach = std::min(maxDistance, kMaxRayLength);
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + unit * reach);

    struct Callback final : btCollisionWorld::RayResultCallback {
        std::uint32_t mask = 0;
        bool triggers = false;
        ColliderRecord* best = nullptr;
        btVector3 normal{0, 0, 0};

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Record* r = recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!r || !r->alive) return false;
            return r->kind == Record::Kind::Body || triggers;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            Record* r = recordOf(result.m_collisionObject);
            if (!r || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            ColliderRecord* c = nullptr;
            if (r->kind == Record::Kind::Trigger) {
                c = static_cast<ColliderRecord*>(r);
            } else {
                int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
                c = colliderAt(*static_cast<BodyRecord*>(r), child);
            }
            if (!c || !queryable(*c, mask, triggers)) return m_closestHitFraction;
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            best = c;
            normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            return result.m_hitFraction;
        }
    } callback;
    callback.mask = layerMask;
    callback.triggers = hitTriggers;
    dynamics.rayTest(from, to, callback);
    if (!callback.best) return false;

    ColliderRecord& c = *callback.best;
    hit.object = c.object;
    hit.collider = c.component;
    hit.rigidBody = c.owner && c.owner->alive ? c.owner->component : nullptr;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = toVec(callback.normal).normalized();
    return true;
}

// --- component access ------------------------------------------------------------------------------------------

Vec3 Simulation::bodyVelocity(const RigidBody& component) {
    const BodyRecord* r = component.record_;
    return r && r->body ? toVec(r->body->getLinearVelocity()) : component.velocity_;
}

void Simulation::setBodyVelocity(RigidBody& component, Vec3 velocity) {
    if (!finite(velocity)) return;
    BodyRecord* r = component.record_;
    if (r && r->body) {
        if (r->dynamic()) r->body->setLinearVelocity(toBt(velocity) * r->linearFactor);
        return;
    }
    component.velocity_ = toVec(toBt(velocity) * linearFactorOf(component.constraints()));
}

Vec3 Simulation::bodyAngularVelocity(const RigidBody& component) {
    const BodyRecord* r = component.record_;
    return r && r->body ? toVec(r->body->getAngularVelocity()) : component.angularVelocity_;
}

void Simulation::setBodyAngularVelocity(RigidBody& component, Vec3 velocity) {
    if (!finite(velocity)) return;
    BodyRecord* r = component.record_;
    if (r && r->body) {
        if (r->dynamic()) r->body->setAngularVelocity(toBt(velocity) * r->angularFactor);
        return;
    }
    component.angularVelocity_ = toVec(toBt(velocity) * angularFactorOf(component.constraints()));
}

void Simulation::addVelocityChange(RigidBody& component, Vec3 change) {
    if (!finite(change) || component.isKinematic()) return;
    BodyRecord* r = component.record_;
    if (r && r->body) {
        if (r->dynamic()) r->body->setLinearVelocity(r->body->getLinearVelocity() + toBt(change) * r->linearFactor);
        return;
    }
    component.velocity_ += toVec(toBt(change) * linearFactorOf(component.constraints()));
}

RigidBody* Simulation::attachedBody(const Collider& component) {
    const ColliderRecord* r = component.record_;
    if (!r || !r->alive || !r->owner || !r->owner->alive) return nullptr;
    return r->owner->component;
}

} // namespace platform::physics_detail
