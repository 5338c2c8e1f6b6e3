// Position, rotation and scale of a scene object, local and through its parent chain.
#pragma once

#include "platform/core/math.hpp"

namespace platform {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++version_;
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        ++version_;
    }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        ++version_;
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // World scale as the product of local scales along the chain.
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

    // Grows on every change of the local values; lets systems notice that code moved an object.
    unsigned version() const { return version_; }

private:
    SceneObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    unsigned version_ = 0;
};

} // namespace platform
