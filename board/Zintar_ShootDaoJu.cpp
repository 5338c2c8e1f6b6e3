/*
 * Carries a prop from rest to one single effect. The collider is switched off at creation; Shoot
 * switches it on, adds a body and pushes it. After that either a contact or the flight timer calls
 * Hit, which picks the effect from the object's name and destroys the object. isShoot opens both
 * of those paths and isCollider closes them, so the effect runs at most once.
 */
#include "board/Zintar_ShootDaoJu.hpp"

#include <nlohmann/json.hpp>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ShootBlockController.hpp"
#include "board/screen_seams.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

void Zintar_ShootDaoJu::onCreate() {
    boxCollider = object().getComponent<Collider>();
    if (Collider* collider = boxCollider.get()) {
        collider->setEnabled(false);
    } else {
        log::error("prop '{}' has no collider", object().path());
    }
}

void Zintar_ShootDaoJu::describe(nlohmann::json& node) const {
    node["isShoot"] = isShoot;
    node["isCollider"] = isCollider;
}

void Zintar_ShootDaoJu::Shoot(SceneObject& shootPoint, int shootForce) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (manager) manager->playSound("shoot");
    if (Collider* collider = boxCollider.get()) collider->setEnabled(true);
    auto& body = object().addComponent<RigidBody>();
    body.setMass(kMass);
    body.setDrag(kDrag);
    body.setAngularDrag(kAngularDrag);
    // Without gravity and with Y frozen the prop keeps the height it was fired from.
    body.setUseGravity(false);
    body.setConstraints(Constraints::FreezeRotation | Constraints::FreezePositionY);
    mRigidbody = body;
    // The difference is not normalised, so distance scales the shot: with shootForce 10 and a
    // shoot point 2 units away the impulse is 2 x 10 x 0.5 = 10.
    const Vec3 impulse =
        (shootPoint.transform().position() - transform().position()) * (static_cast<float>(shootForce) * kForceShare);
    body.addForce(impulse, ForceMode::Impulse);
    isShoot = true;
}

void Zintar_ShootDaoJu::onContactBegin(const Contact& contact) {
    if (!isShoot || isCollider) return;
    // The next shoot block appears where the prop was fired from; touching it is no hit.
    if (contact.other.getComponentInParent<Zintar_ShootBlockController>()) return;
    Hit(&contact.other);
}

void Zintar_ShootDaoJu::onFrame() {
    if (!isShoot || isCollider) return;
    flightTime_ += world().clock().deltaTime();
    if (flightTime_ >= kMaxFlight) Hit(nullptr);
}

void Zintar_ShootDaoJu::Hit(SceneObject* other) {
    if (isCollider) return;
    // Set before any effect runs, so a further contact or frame returns early.
    isCollider = true;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) {
        object().destroy();
        return;
    }
    auto minLayer = world().layers().byName("Min");
    // False when the flight timed out, since `other` is then null: a bomb still blasts and a ball
    // still shows its effect, but no block is destroyed or merged directly.
    const bool onBoard = other && minLayer && other->layer() == *minLayer;
    const std::string& name = object().name();
    const Vec3 p = transform().position();
    // The kind is matched as a part of the name, so "Bomb2" counts as a bomb. A name with none of
    // the three parts has no effect, yet the prop is still destroyed below.
    if (contains(name, "Bomb")) {
        manager->ShowNotClickImage(false);
        if (onBoard) manager->DestroyCenterBlock(*other);
        manager->setMagnet(false);
        manager->Blast(p, kBlastForce, kBlastRadius);
        manager->setMagnet(true);
        ShakeCamera();
        manager->spawnEffect(manager->BigBombEffect(), manager->EffectPoint(), Vec3{p.x, kEffectHeight, p.z}, 1.0f);
        manager->playSound("explosion");
    } else if (contains(name, "Ball")) {
        manager->ShowNotClickImage(false);
        if (onBoard) {
            if (RigidBody* body = mRigidbody.get()) body->setVelocity(Vec3::zero());
            manager->BallDaoJuMerge(*other);
        }
        manager->playSound("ball_hit");
        manager->spawnEffect(manager->BallMagnetEffect(), manager->EffectPoint(), p, 1.0f);
    } else if (contains(name, "Magnet")) {
        manager->ShowNotClickImage(false);
        manager->GetSameBlock();
        manager->playSound("magnet_hit");
        manager->spawnEffect(manager->BallMagnetEffect(), manager->EffectPoint(), p, 1.0f);
    }
    // Clears the slot only while it still holds this prop, so another one armed in the meantime
    // stays armed.
    if (manager->CurrentDaoju() == &object()) manager->SetCurrentDaoju(nullptr);
    object().destroy();
}

} // namespace zintar
