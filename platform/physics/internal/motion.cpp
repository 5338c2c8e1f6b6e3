// Motion each step: poses from the scene into Bullet and back, integrated forces and drag, velocities set by code.
#include "platform/physics/internal/helpers.hpp"

#include "platform/core/log.hpp"

namespace platform::physics_detail {
namespace {

// Negative, infinite and NaN values become 0, which keeps the drag divisors in applyForces at 1 or
// more.
float nonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

} // namespace

// Brings scene changes into Bullet before a step. Bodies go first because the collider loop uses
// the scale and last pose that the body loop has just stored in the owner.
void Simulation::pushPoses() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.alive || !b.body) continue;
        // Holds for one step: it is set again below only if a move was requested, and it makes
        // readBack() copy the pose of a body that is not dynamic.
        b.writeBack = false;
        const Transform& t = b.object->transform();
        // Nothing along the object's chain changed: its pose is the one last read (no world pose to work out).
        const PoseStamp stamp = poseStampOf(*b.object);
        Vec3 position = b.lastPosition;
        Quat rotation = b.lastRotation;
        bool moved = false;
        if (!(stamp == b.poseStamp)) {
            b.poseStamp = stamp;
            position = t.position();
            rotation = t.rotation();
            b.scale = t.lossyScale();
            // The stamp may change while the pose does not, for example after a change of scale or
            // after readBack() wrote the pose itself. The exact comparison keeps such a body from
            // being teleported to where it already is.
            moved = !(position == b.lastPosition) || !(rotation == b.lastRotation);
        }
        if (b.component) {
            RigidBody& rb = *b.component;
            if (rb.isKinematic() != b.kinematic) {
                takeOut(b);
            } else if (massOf(rb) != b.mass || rb.constraints() != b.constraints) {
                applyBodySettings(b);
                // Multiplying by the factors removes motion along frozen axes: a velocity of (1,
                // 2, 3) with y frozen becomes (1, 0, 3).
                b.body->setLinearVelocity(b.body->getLinearVelocity() * b.linearFactor);
                b.body->setAngularVelocity(b.body->getAngularVelocity() * b.angularFactor);
            }
            // A requested move wins over the transform's pose. Each half may be given alone, the
            // other keeping the value from above. Requests are cleared even when not finite, so a
            // bad one is dropped and not tried again.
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
        if (b.isStatic()) {
            // A stand-in that moves becomes a kinematic body (put back into the world before this step).
            b.moves = true;
            takeOut(b);
        }
        // The bad pose is still stored as the last one. As long as the stamp stays the same the
        // body does not count as moved, so the warning is not repeated each step.
        if (!finite(position) || !finite(rotation)) {
            log::warn("physics: '{}' has a non-finite pose; its body stays where it was", b.object->path());
            b.lastPosition = position;
            b.lastRotation = rotation;
            continue;
        }
        btTransform pose = toBt(position, rotation) * b.shapeOffset;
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
        // Either change can alter which body the collider belongs to, so the rest of the loop,
        // which relies on c.owner, is skipped for it.
        if (component.isTrigger() != c.trigger || chainOf(*c.object) != c.chain) {
            topologyDirty = structureDirty = true;
            continue;
        }
        c.friction = component.friction();
        c.bounciness = component.bounciness();
        if (c.object->layer() != c.layer) {
            // This collider alone: the others of its object are met in this same loop (a whole-list pass for each
            // would make a board that changes layer at once quadratic).
            c.layer = c.object->layer();
            // A trigger has a ghost of its own to rebuild, while a solid collider is part of its
            // owner's body.
            if (c.trigger) {
                c.rebuild = true;
            } else if (c.owner) {
                c.owner->rebuild = true;
            }
            structureDirty = true;
        }
        const bool onFrame = c.owner && c.object == c.owner->object;
        Vec3 scale = onFrame ? c.owner->scale : c.object->transform().lossyScale();
        // Order matters: measure() destroys the old shape, so whatever uses that shape must leave
        // the world first.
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
            if (c.ghost && c.inWorld) {
                const PoseStamp stamp = poseStampOf(*c.object);
                // The centre is compared as well because it belongs to the component, and changing
                // it need not alter the object's stamp.
                if (stamp == c.ghostStamp && component.center() == c.ghostCentre) continue;
                c.ghostStamp = stamp;
                c.ghostCentre = component.center();
                const btTransform pose = triggerPose(c);
                if (!(pose == c.ghostPose)) {
                    c.ghost->setWorldTransform(pose);
                    c.ghostPose = pose;
                }
            }
            continue;
        }
        if (!c.owner || c.owner->rebuild) continue;
        Vec3 offset = Vec3::scale(component.center(), scale);
        Vec3 localPosition = offset;
        Quat localRotation = Quat::identity();
        if (!onFrame) {
            const Transform& t = c.object->transform();
            // Expresses the collider in the body's frame, from the last known body pose. With an
            // unrotated body at (10, 0, 0), an unrotated child at (12, 0, 0) and an offset of (0,
            // 1, 0), the local position is (2, 1, 0).
            Quat inverse = c.owner->lastRotation.inverse();
            localRotation = (inverse * t.rotation()).normalized();
            localPosition = inverse * (t.position() - c.owner->lastPosition) + localRotation * offset;
        }
        // Ignores rounding noise. The comparison is with the last pose applied, not the last one
        // seen, so slow drift still adds up: at 4e-6 per step, the third step reaches 1.2e-5,
        // passes the tolerance of 1e-5 and is applied.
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

// Changes velocities just before the step: acceleration is added first, then drag divides. At
// speed 10 with drag 2, dt 0.02 and no force, the result is 10 / 1.04, about 9.62. Dividing means
// that strong drag slows a body but cannot reverse it.
void Simulation::applyForces(float dt) {
    const btVector3 g = toBt(gravity);
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        // A body outside the world keeps its pending forces, since the clearing below is not
        // reached.
        if (!b.alive || !b.component || !b.inWorld) continue;
        RigidBody& rb = *b.component;
        if (b.dynamic()) {
            btVector3 acceleration = toBt(rb.pendingAcceleration_) + toBt(rb.pendingForce_) / b.mass;
            if (rb.useGravity()) acceleration += g;
            btVector3 v = b.body->getLinearVelocity() + acceleration * dt * b.linearFactor;
            v /= 1.0f + nonNegative(rb.drag()) * dt;
            btVector3 w = b.body->getAngularVelocity() / (1.0f + nonNegative(rb.angularDrag()) * dt);
            // If a huge force overflows, the body keeps its former velocity, because Bullet would
            // carry a non-finite one into the pose.
            if (std::isfinite(v.length2())) b.body->setLinearVelocity(v * b.linearFactor);
            if (std::isfinite(w.length2())) b.body->setAngularVelocity(w * b.angularFactor);
        }
        // Cleared for kinematic bodies too, so that forces do not pile up and act at once when the
        // body turns dynamic.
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
        // Read from the transform, not from Bullet, because going through parent transforms can
        // round the values. pushPoses() compares with exactly these.
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
}

// --- velocities read and set by the component ------------------------------------------------------------------

Vec3 Simulation::bodyVelocity(const RigidBody& component) {
    const BodyRecord* r = component.record_;
    // Until a Bullet body exists, the component holds the velocity itself; the setters below use
    // the same fallback.
    return r && r->body ? toVec(r->body->getLinearVelocity()) : component.velocity_;
}

void Simulation::setBodyVelocity(RigidBody& component, Vec3 velocity) {
    if (!finite(velocity)) return;
    BodyRecord* r = component.record_;
    if (r && r->body) {
        // On a body that is not dynamic the new velocity is dropped without notice.
        if (r->dynamic()) r->body->setLinearVelocity(toBt(velocity) * r->linearFactor);
        return;
    }
    // Frozen axes are removed here as well, so the getter gives the same answer with or without a
    // Bullet body.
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
    // The component's flag can change before pushPoses() acts on it, so it is asked here in
    // addition to the record's dynamic() below.
    if (!finite(change) || component.isKinematic()) return;
    BodyRecord* r = component.record_;
    if (r && r->body) {
        if (r->dynamic()) r->body->setLinearVelocity(r->body->getLinearVelocity() + toBt(change) * r->linearFactor);
        return;
    }
    component.velocity_ += toVec(toBt(change) * linearFactorOf(component.constraints()));
}

} // namespace platform::physics_detail
