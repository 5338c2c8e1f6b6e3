// What contact and trigger callbacks receive about the other side of a touch.
#pragma once

#include "platform/core/math.hpp"

namespace platform {

class SceneObject;

// One touching pair as seen by the receiving body (its deepest point this step).
struct Contact {
    // The object carrying the other side's rigid body, or the other collider's own object when it has none.
    SceneObject& other;
    // The collider objects touching at the deepest point, on the other side and on this side.
    SceneObject& otherCollider;
    SceneObject& thisCollider;
    Vec3 point;
    // Points from the other side towards the receiver: the direction that separates the receiver.
    Vec3 normal;
    // The receiver's linear velocity minus the other side's.
    Vec3 relativeVelocity;
    // Signed distance of the surfaces at the point (negative: they overlap).
    float separation = 0;
};

// One collider inside one trigger volume.
struct TriggerContact {
    // The other collider's own object (its tag and layer are what trigger logic looks at).
    SceneObject& other;
    // The trigger collider's object.
    SceneObject& trigger;
    // Length of the physics step that reported it, in seconds.
    float step = 0;
};

} // namespace platform
