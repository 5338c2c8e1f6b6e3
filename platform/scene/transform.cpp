/*
 * Works out world-space values by recursing through the owner's parents on every call, since
 * nothing is cached here. The world setters convert their argument into the parent's space and
 * store it through the local setters, which also advance the version. Without a parent, local and
 * world values are the same.
 */
#include "platform/scene/transform.hpp"

#include "platform/scene/scene_object.hpp"

namespace platform {
namespace {

// A scale near zero inverts to 0 instead of dividing by zero: with local scale (2, 0, 1), point
// (3, 5, 1) scales to (6, 0, 1) and comes back as (3, 0, 1).
float safeInverse(float v) {
    return std::fabs(v) < kEpsilon ? 0.0f : 1.0f / v;
}

} // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vec3::scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    setLocalRotation(p ? p->rotation().inverse() * world : world);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_ * Vec3::scale(localScale_, local);
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse: outermost parent first, then this object's offset, rotation
// and scale.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.inverse() * (inParent - localPosition_);
    return {unrotated.x * safeInverse(localScale_.x), unrotated.y * safeInverse(localScale_.y),
            unrotated.z * safeInverse(localScale_.z)};
}

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::World) {
        setPosition(position() + delta);
    } else {
        // Only the rotation applies to the delta, so scale does not change the distance moved.
        setPosition(position() + rotation() * delta);
    }
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = Quat::euler(eulerDegrees);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 direction = worldTarget - position();
    if (direction.sqrMagnitude() < kEpsilon) return;
    setRotation(Quat::lookRotation(direction, worldUp));
}

} // namespace platform
