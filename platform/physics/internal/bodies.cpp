// Registration and structure: which bodies exist, which colliders make them up, and rebuilding them in Bullet.
#include "platform/physics/internal/helpers.hpp"

#include <algorithm>

namespace platform::physics_detail {
namespace {

bool isIdentity(Vec3 position, Quat rotation) {
    return near(position, Vec3::zero(), kLocalPoseTolerance) && near(rotation, Quat::identity(), kLocalPoseTolerance);
}

} // namespace

// Hashes the addresses of the ancestors, leaving out the object itself, so that reparenting
// anywhere above it shows as a different value. The order counts: parent P under grandparent G
// gives (P * 1000003) ^ G. An object without a parent gives 0.
std::uintptr_t chainOf(const SceneObject& object) {
    std::uintptr_t chain = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        chain = chain * 1000003u ^ reinterpret_cast<std::uintptr_t>(o);
    }
    return chain;
}

// Unlike chainOf(), this includes the object itself. The version sum alone could come out equal
// under a different parent, so the address hash is kept beside it.
PoseStamp poseStampOf(const SceneObject& object) {
    PoseStamp stamp{0, 0};
    for (const SceneObject* o = &object; o; o = o->parent()) {
        stamp.versions += o->transform().version();
        stamp.chain = stamp.chain * 1000003u ^ reinterpret_cast<std::uintptr_t>(o);
    }
    return stamp;
}

// Bullet multiplies linear motion by this factor per axis, so 0 freezes an axis: FreezePositionY
// alone gives (1, 0, 1).
btVector3 linearFactorOf(Constraints c) {
    auto free = [c](Constraints axis) { return hasAny(c, axis) ? 0.0f : 1.0f; };
    return {free(Constraints::FreezePositionX), free(Constraints::FreezePositionY), free(Constraints::FreezePositionZ)};
}

btVector3 angularFactorOf(Constraints c) {
    auto free = [c](Constraints axis) { return hasAny(c, axis) ? 0.0f : 1.0f; };
    return {free(Constraints::FreezeRotationX), free(Constraints::FreezeRotationY), free(Constraints::FreezeRotationZ)};
}

// NaN, infinity, zero and negative masses all become kMinMass. Zero must not get through, because
// Bullet takes it to mean an immovable body.
float massOf(const RigidBody& body) {
    float m = body.mass();
    return std::isfinite(m) && m > kMinMass ? m : kMinMass;
}

// --- registration ----------------------------------------------------------------------------------------------

void Simulation::addBody(RigidBody& component) {
    // A second registration does nothing, so adoptShown() may meet components that already have a
    // record.
    if (component.record_) return;
    auto record = std::make_unique<BodyRecord>(*this, nextId++);
    record->component = &component;
    record->object = &component.object();
    // The component holds a plain pointer while `bodies` owns the record. Records are allocated
    // one by one, so their addresses survive growth of the vector.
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
    // Layer and material are copied into the record; the rebuild functions read these copies, not
    // the component.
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
    // An inactive object ends the walk for its whole subtree.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* body = componentCast<RigidBody>(c.get())) addBody(*body);
        if (auto* collider = componentCast<Collider>(c.get())) addCollider(*collider);
    }
    for (const auto& child : object.children()) adoptShown(*child);
}

// Only marks the record dead and unlinks it. The Bullet body and the record itself last until the
// next sync(), so pointers to them held by colliders stay valid until owners are resolved again.
void Simulation::killBody(BodyRecord& body) {
    if (!body.alive) return;
    body.alive = false;
    structureDirty = topologyDirty = true;
    if (body.component) {
        if (body.body) {
            // The component keeps the last simulated velocities; rebuildBody() gives them back if
            // it is registered again.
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

// Needs no new owner resolution, as the collider is cut from its owner right here. Its shape lives
// on until sync() erases the record.
void Simulation::killCollider(ColliderRecord& collider) {
    if (!collider.alive) return;
    collider.alive = false;
    structureDirty = true;
    if (collider.component) {
        collider.component->record_ = nullptr;
        collider.component = nullptr;
    }
    // A trigger is in no body's collider list; its owner is a mere reference, so clearing it is
    // enough.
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
            auto* body = componentCast<RigidBody>(c.get());
            // A body without a live record does not count, and the search goes on upwards, so a
            // collider below a hidden body can join one further up.
            if (body && body->record_ && body->record_->alive) return body->record_;
        }
    }
    return nullptr;
}

// Gives solid colliders without a rigid body a kinematic record to belong to. The map holds one
// per object, shared by the solid colliders on it, and detachSolid() ends it when the last of them
// leaves.
BodyRecord& Simulation::standInFor(SceneObject& object) {
    auto it = standIns.find(&object);
    if (it != standIns.end()) return *it->second;
    auto record = std::make_unique<BodyRecord>(*this, nextId++);
    record->object = &object;
    record->kinematic = true;
    // The reference outlives the move below, which hands over the pointer and leaves the record
    // where it is.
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
    // The owner's Bullet shape still contains this collider until it is rebuilt.
    owner->rebuild = true;
    structureDirty = true;
    if (!owner->component && list.empty()) killBody(*owner);
}

void Simulation::resolveOwners() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRecord& c = *colliders[i];
        if (!c.alive) continue;
        // Keeps the ancestor hash that this owner was found under, for telling later whether the
        // object was reparented.
        c.chain = chainOf(*c.object);
        BodyRecord* body = nearestBody(*c.object);
        if (c.component->isTrigger()) {
            // Solid turned trigger: it leaves its body's list first, since triggers get a ghost
            // object of their own.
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
                // Trigger turned solid: it was in no list, so there is nothing to detach. The null
                // owner differs from whatever target is found below, which makes the collider join
                // that body.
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

// Removes the body from the world but keeps its record and Bullet body; the rebuild mark makes the
// next sync() put it back.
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

// Finds the collider's pose in its body's frame. The body's scale is not applied there:
// lossyScale() has already brought the offset to world size. With no rotation, a body at x = 10
// and a collider object at x = 13 with center 1 and scale 2 give 3 + 2 = 5. Needs an owner and a
// live component.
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

// A world pose, since a trigger is a separate object in Bullet and not a child of its body's
// shape.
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
    // Both kind flags are cleared first, because the body may have changed between static,
    // kinematic and dynamic since the last rebuild.
    int flags =
        b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // Lets Bullet call the contact-added callback for this body, where materials can be set per
    // contact.
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.isStatic()) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (!b.dynamic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b.body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (b.dynamic()) {
        btCollisionShape* shape = b.body->getCollisionShape();
        // An empty compound has no usable bounds to compute inertia from. Inertia then stays zero,
        // which Bullet turns into a zero inverse, so torque cannot spin the body.
        bool empty = b.compound && b.compound->getNumChildShapes() == 0;
        if (shape && !empty) shape->calculateLocalInertia(b.mass, inertia);
        b.body->setMassProps(b.mass, inertia);
    } else {
        b.body->setMassProps(0, inertia);
    }
    // Must follow setMassProps(): it derives the world-space inertia from the values just set.
    b.body->updateInertiaTensor();
    b.linearFactor = linearFactorOf(b.constraints);
    b.angularFactor = angularFactorOf(b.constraints);
    b.body->setLinearFactor(b.linearFactor);
    b.body->setAngularFactor(b.angularFactor);
    b.body->setDamping(0, 0);
    // No gyroscopic terms: a frozen rotation stays frozen.
    b.body->setFlags(0);
}

// Builds the Bullet body from the owned colliders, creating it the first time and reusing it
// later. The body must be out of the world, and the colliders measured and placed, as sync()
// arranges. Colliders without a shape are left out and keep childIndex -1.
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
    b.shapeOffset = btTransform::getIdentity();
    // A body of one collider uses its shape alone; a stand-in's body also when the collider is off its origin (the
    // body then sits at the collider's pose: nothing reads a stand-in's pose back).
    if (parts.size() == 1 && (!b.component || isIdentity(parts[0]->localPosition, parts[0]->localRotation))) {
        shape = parts[0]->shape.get();
        b.directCollider = parts[0];
        b.shapeOffset = toBt(parts[0]->localPosition, parts[0]->localRotation);
    } else {
        // Also the path for a body with no shapes at all, which gets an empty compound.
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            compound->addChildShape(toBt(parts[i]->localPosition, parts[i]->localRotation), parts[i]->shape.get());
            // Follows the order in which children are added, so a child index reported by Bullet
            // leads back to its collider.
            parts[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    bool created = false;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        // Cast to Record first: the pointer comes back as void*, and bodies and triggers must both
        // be readable through the same base type.
        b.body->setUserPointer(static_cast<Record*>(&b));
        const Transform& t = b.object->transform();
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        b.scale = t.lossyScale();
        created = true;
    } else {
        b.body->setCollisionShape(shape);
    }
    if (created || !b.component) {
        const btTransform pose = toBt(b.lastPosition, b.lastRotation) * b.shapeOffset;
        b.body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the gap between this transform and the
        // world one, so an old value would look like a sudden move.
        b.body->setInterpolationWorldTransform(pose);
    }
    // Only now is the previous compound freed, once the body points to the new shape. It also has
    // to precede applyBodySettings(), which looks at b.compound to spot an empty body.
    b.compound = std::move(compound);

    b.group = 0;
    b.mask = 0;
    // The body collides as the union of its colliders: layers 0 and 3 give group 1 | 8 = 9, and
    // the masks are joined likewise. This filter is therefore coarser than one for each collider.
    for (auto* c : parts) {
        b.group |= 1u << c->layer;
        b.mask |= layerMasks[static_cast<std::size_t>(c->layer)];
    }
    applyBodySettings(b);
    // The body as a whole takes the material of its first collider; without any, the default
    // values of a Collider apply.
    b.body->setFriction(parts.empty() ? 0.4f : parts[0]->friction);
    b.body->setRestitution(parts.empty() ? 0.0f : parts[0]->bounciness);
    // A reused body still has its velocity. A new one starts from the values stored in the
    // component, with frozen axes zeroed: (3, 2, 0) with Y frozen starts as (3, 0, 0).
    if (created && b.dynamic()) {
        b.body->setLinearVelocity(toBt(b.component->velocity_) * b.linearFactor);
        b.body->setAngularVelocity(toBt(b.component->angularVelocity_) * b.angularFactor);
    }
    // A static body sleeps: Bullet skips it when it updates bounds, and wakes nothing for it.
    b.body->forceActivationState(b.isStatic() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // Comes last because Bullet takes the filter bits and looks at the flags when the body is
    // added. Changing them later means taking it out and adding it again.
    dynamics.addRigidBody(b.body.get(), static_cast<int>(b.group), static_cast<int>(b.mask));
    b.inWorld = true;
}

void Simulation::rebuildTrigger(ColliderRecord& c) {
    // Cleared even when there is no shape, so a degenerate trigger is tried again only after
    // something marks it anew.
    c.rebuild = false;
    if (!c.shape) return; // out of the world while degenerate
    if (!c.ghost) {
        c.ghost = std::make_unique<btGhostObject>();
        c.ghost->setUserPointer(static_cast<Record*>(&c));
        // Overlaps are still found, but nothing is pushed.
        c.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.ghost->forceActivationState(DISABLE_DEACTIVATION);
    }
    c.ghost->setCollisionShape(c.shape.get());
    c.ghostPose = triggerPose(c);
    c.ghost->setWorldTransform(c.ghostPose);
    c.group = 1u << c.layer;
    c.mask = layerMasks[static_cast<std::size_t>(c.layer)];
    dynamics.addCollisionObject(c.ghost.get(), static_cast<int>(c.group), static_cast<int>(c.mask));
    c.inWorld = true;
}

// Brings Bullet in line with the records in a fixed order: resolve owners, take changed objects
// out of the world, drop dead records, measure shapes, then rebuild bodies and triggers. Without
// pending changes it stops after checking for destroyed components.
void Simulation::sync() {
    // While `delivering` is set, records must not vanish or move; the dirty flags stay set and a
    // later call does the work.
    if (delivering) return;
    retireDestroying();
    if (!structureDirty) return;
    structureDirty = false;
    // Has to run before dead records are erased, as colliders may still name a dead body as their
    // owner.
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
                                    // These pairs point to collider records, so they must go
                                    // before the records do. A pair also ends when its trigger
                                    // turns solid or its other side turns into a trigger.
                                    return !p.trigger->alive || !p.other->alive || !p.trigger->trigger ||
                                           p.other->trigger;
                                }),
                 inside.end());
    // Whatever is dead has already left the world above, so destroying it here leaves Bullet with
    // no dangling entry.
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const auto& b) { return !b->alive; }), bodies.end());
    colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](const auto& c) { return !c->alive; }),
                    colliders.end());

    for (auto& c : colliders) {
        if (c->trigger) {
            if (c->rebuild) measure(*c, c->object->transform().lossyScale());
            continue;
        }
        // Left over if the collider used to be a trigger; the loop above has taken it out of the
        // world.
        c->ghost.reset();
        // A body is rebuilt as a whole, so each of its colliders gets a fresh shape and local pose
        // before rebuildBody() reads them.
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

// --- component access ------------------------------------------------------------------------------------------

RigidBody* Simulation::attachedBody(const Collider& component) {
    const ColliderRecord* r = component.record_;
    // Between killBody() and the next sync() the owner can be a dead record, hence the check of
    // its alive flag.
    if (!r || !r->alive || !r->owner || !r->owner->alive) return nullptr;
    return r->owner->component;
}

} // namespace platform::physics_detail
