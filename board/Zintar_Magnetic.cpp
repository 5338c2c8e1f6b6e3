/*
 * Holds pieces flat on the floor and draws them to a centre point. Each physics step with the
 * switch on runs Attract, which collects the bodies in range through their colliders and sorts
 * them by RestsFlat: a body that fails is set upright at floor height, one that passes has its
 * height locked and is pulled. A body corrected in one step is therefore pulled in a later step at
 * the earliest.
 */
#include "board/Zintar_Magnetic.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

namespace {

// Degrees from 0 of an angle in the 0–360 form: 359.99 is as flat as 0.01.
float offZero(float degrees) {
    // fmod keeps the sign, hence fabs: -0.05 gives 0.05, and 350 gives min(350, 10) = 10.
    const float a = std::fabs(std::fmod(degrees, 360.0f));
    return std::min(a, 360.0f - a);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

void Zintar_Magnetic::settings(SettingsVisitor& s) {
    s("m_MagneticLayers", m_MagneticLayers);
    s("m_Position", m_Position);
    s("m_Radius", m_Radius);
    s("m_Force", m_Force);
    s("isMagnetci", isMagnetci);
}

void Zintar_Magnetic::describe(nlohmann::json& node) const {
    node["isMagnetci"] = isMagnetci;
}

void Zintar_Magnetic::onCreate() {
    Instance = this;
    if (m_MagneticLayers.bits == 0) {
        if (auto layer = world().layers().byName("Min")) {
            // Turns the layer's index into a mask bit: index 3 gives 8.
            m_MagneticLayers.bits = 1u << *layer;
        } else {
            log::error("Zintar_Magnetic: no layer 'Min' and no layers given: the magnet pulls nothing");
        }
    }
}

void Zintar_Magnetic::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Zintar_Magnetic::onPhysicsStep() {
    if (isMagnetci) Attract();
}

Vec3 Zintar_Magnetic::Centre() const {
    return transform().position() + m_Position;
}

bool Zintar_Magnetic::RestsFlat(Vec3 position, Quat rotation, float scaleY) {
    // The floor is at y = 0 and a position is the body's middle, so a body of height 1 passes from
    // about 0.45 to 0.55.
    if (std::fabs(position.y - scaleY * 0.5f) > kHeightTolerance) return false;
    const Vec3 euler = rotation.eulerAngles();
    return offZero(euler.x) <= kTiltTolerance && offZero(euler.z) <= kTiltTolerance;
}

void Zintar_Magnetic::Attract() {
    PhysicsWorld* physics = PhysicsWorld::of(world());
    if (!physics || m_MagneticLayers.bits == 0) return;
    const Vec3 centre = Centre();
    seen_.clear();
    for (Collider* collider : physics->overlapSphere(centre, m_Radius, m_MagneticLayers.bits, false)) {
        if (RigidBody* body = collider->attachedRigidBody()) seen_.push_back(body);
    }
    // One body may have several colliders in range: each body is handled once.
    std::sort(seen_.begin(), seen_.end());
    // unique drops only neighbouring equals, so the sort must come first; a body left in twice
    // would get the force twice.
    seen_.erase(std::unique(seen_.begin(), seen_.end()), seen_.end());

    for (RigidBody* body : seen_) {
        targetRigidbody = body;
        Transform& t = body->transform();
        const Vec3 p = t.position();
        const float scaleY = t.localScale().y;
        if (!RestsFlat(p, t.rotation(), scaleY)) {
            // Replaces the constraints of the pulling branch, so the height is no longer frozen
            // while the body is put back.
            body->setConstraints(Constraints::FreezeRotationX | Constraints::FreezeRotationZ);
            t.setPosition({p.x, scaleY * 0.5f, p.z});
            t.setRotation(Quat::euler(0, t.eulerAngles().y, 0));
        } else {
            body->setConstraints(Constraints::FreezeRotationX | Constraints::FreezeRotationZ |
                                 Constraints::FreezePositionY);
            // The minus sign turns the push away from the centre into a pull.
            body->addExplosionForce(-m_Force, centre, m_Radius, 0.0f, ForceMode::Force);
        }
        // Applies after both branches: coins lose their turn about the vertical axis too, which
        // other bodies keep.
        if (contains(body->object().name(), "Coin")) t.setRotation(Quat::identity());
    }
    targetRigidbody.reset();
}

} // namespace zintar
