#include "board/Zintar_ShootBlockController.hpp"

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_ShootBlockController::onCreate() {
    centerBlockController = object().getComponent<Zintar_CenterBlockController>();
    // A waiting block stays out of merges until it is fired.
    if (auto* block = centerBlockController.get()) block->SetCanMerge(false);
}

void Zintar_ShootBlockController::PlayShootAnimation(const std::string& clip, const std::string& num, bool save) {
    object().startRoutine(PlayShootAnimationCor(clip, num, save));
}

Routine Zintar_ShootBlockController::PlayShootAnimationCor(std::string clip, std::string num, bool save) {
    Animator* animator = object().getComponent<Animator>();
    float length = 0;
    if (animator) {
        animator->setEnabled(true);
        animator->play(clip);
        length = animator->clipLength(clip).value_or(0.0f);
    } else {
        log::warn("shoot block '{}' ({}) has no animator", object().path(), num);
    }
    co_await waitSeconds(length + kReadyDelay);

    if (Animator* current = object().getComponent<Animator>()) current->setEnabled(false);
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) co_return;
    manager->canShoot = true;
    if (save && manager->dataSaveAndLoad) manager->dataSaveAndLoad->SaveGameData();
}

void Zintar_ShootBlockController::Shoot(SceneObject& shootPoint, int force) {
    Zintar_CenterBlockController* block = centerBlockController.get();
    RigidBody* body = block ? block->mRigidbody.get() : object().getComponent<RigidBody>();
    if (!body) {
        log::warn("shoot block '{}' has no rigid body to fire", object().path());
        return;
    }
    Vec3 direction = shootPoint.transform().position() - transform().position();
    direction.y = 0;
    if (direction.sqrMagnitude() < 1e-6f) {
        direction = shootPoint.transform().forward();
        direction.y = 0;
    }
    body->addForce(direction.normalized() * (static_cast<float>(force) * kImpulsePerForce), ForceMode::Impulse);
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->ChangeLayer(object(), "Min");
    if (block) {
        block->canCoin = true;
        block->SetCanMerge(true);
    }
}

} // namespace zintar
