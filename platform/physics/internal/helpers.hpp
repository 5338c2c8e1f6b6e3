// Helpers the simulation's sources share (private to platform/physics): Bullet math, pose checks, body settings.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/physics/internal/simulation.hpp"

namespace platform::physics_detail {

// A child collider's pose relative to its body is refreshed when it moved more than this.
constexpr float kLocalPoseTolerance = 1e-5f;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline Record* recordOf(const btCollisionObject* object) {
    return object ? static_cast<Record*>(object->getUserPointer()) : nullptr;
}

inline bool near(Vec3 a, Vec3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline bool near(Quat a, Quat b, float tolerance) {
    // q and -q are the same rotation.
    if (Quat::dot(a, b) < 0.0f) b = Quat{-b.x, -b.y, -b.z, -b.w};
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

// A hash of the parent chain's identity: changes when the object is re-parented anywhere above it.
std::uintptr_t chainOf(const SceneObject& object);
PoseStamp poseStampOf(const SceneObject& object);
// The body's mass, kept finite and above kMinMass.
float massOf(const RigidBody& body);
// 0 on frozen axes, 1 on free ones.
btVector3 linearFactorOf(Constraints c);
btVector3 angularFactorOf(Constraints c);
// The collider's shape at the given lossy scale of its object; empty when degenerate.
ShapeSize sizeOf(const Collider& collider, Vec3 scale);

} // namespace platform::physics_detail
