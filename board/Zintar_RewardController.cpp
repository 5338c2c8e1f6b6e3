/*
 * Runs one chest delivery as a single chain of tweens. The child looked up at creation is reused
 * for each delivery, while the chest is a fresh instance each time. The controller itself is moved
 * to the start point and turned towards the target, so the crow's flight is a plain move along
 * local Z. The landing effects hang on the end of the chest's drop, and the crow's hiding on the
 * end of the chain.
 */
#include "board/Zintar_RewardController.hpp"

#include <cmath>

#include "board/Zintar_BaoXiangController.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/templates.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "sdk/framework/PomeruSDK_AudioMgr.hpp"

namespace zintar {

void Zintar_RewardController::settings(SettingsVisitor& s) {
    s("baoXiangPre", baoXiangPre);
}

void Zintar_RewardController::onCreate() {
    // The lookup happens once; without a crow CreateBaoXiang returns before it creates anything.
    crow = object().find("crow");
    if (!crow) log::error("Zintar_RewardController: no 'crow' under '{}'", object().path());
}

void Zintar_RewardController::CreateBaoXiang(Vec3 startPos, Vec3 targetPos) {
    SceneObject* bird = crow.get();
    if (!bird) return;
    // 1.
    SceneObject* chest =
        templates().instantiate(baoXiangPre, transform().transformPoint(kChestOffset), Quat::identity(), &object());
    if (!chest) {
        log::error("CreateBaoXiang: '{}' could not be created", baoXiangPre);
        return;
    }
    chest->transform().setLocalPosition(kChestOffset);
    baoXiang = chest;
    baoXiangController = chest->getComponent<Zintar_BaoXiangController>();
    if (!baoXiangController) log::error("CreateBaoXiang: '{}' carries no Zintar_BaoXiangController", baoXiangPre);

    // 2.
    transform().setPosition(startPos);
    // Height is left out, so the controller turns only about the vertical axis and the flight
    // stays level. From (0, 2, 0) to (3, 0, 4) the distance is 5, not the longer slanted one.
    Vec3 facing{targetPos.x - startPos.x, 0.0f, targetPos.z - startPos.z};
    const float distance = std::sqrt(facing.x * facing.x + facing.z * facing.z);
    // With start and target on one vertical line there is no direction to look along, so the old
    // rotation stays.
    if (distance > 0) transform().setRotation(Quat::lookRotation(facing));
    bird->setActive(true);
    // The previous delivery left the crow far out on local Z, so its place is set again before
    // each flight.
    bird->transform().setLocalPosition(kCrowOffset);
    bird->transform().setLocalEulerAngles({0, 180, 0});
    // As a child of the crow the chest is carried along by the fly-in without a tween of its own.
    chest->setParent(bird);

    // 4.
    if (auto* audio = pomeru::PomeruSDK_AudioMgr::GetInstance()) {
        audio->PlayAudio("baoXiang_crow01");
        audio->PlayAudioDelayTime(1.0f, "baoXiang_crow02");
    }

    // 3. The chest comes to rest on the spot, its centre half its height above the floor.
    const Vec3 restPos{targetPos.x, targetPos.y + chest->transform().localScale().y * 0.5f, targetPos.z};
    auto* tm = world().service<TweenManager>();
    Ref<SceneObject> chestRef(chest), birdRef(bird);
    Ref<Zintar_BaoXiangController> controller = baoXiangController;
    auto land = [chestRef, controller, targetPos] {
        Zintar_GameManager* manager = Zintar_GameManager::Instance;
        if (manager) manager->spawnEffect(manager->BaoXiangDiaoLuoEffect(), nullptr, targetPos, 1.0f);
        if (controller) controller->PlayAnimation();
        if (manager) manager->playSound("baoXiang_Down");
    };
    // Without tweens there is no flight: the chest is put on its rest point and the landing runs
    // within this call.
    if (!tm) {
        chest->transform().setPosition(restPos);
        land();
        bird->setActive(false);
        return;
    }
    Sequence delivery = tm->sequence();
    // Times add up from the constants: fly-in until 1.0 s, drop until 1.5 s, where `land` runs, a
    // pause until 1.6 s, fly-off until 3.6 s.
    delivery.append(tweens::localMove(*tm, *bird, tweens::Axis::Z, distance, kFlyInDuration).ease(Ease::Linear))
        .append(tweens::move(*tm, *chest, restPos, kDropDuration).onComplete(land))
        .appendInterval(kLeaveDelay)
        .append(tweens::localMove(*tm, *bird, tweens::Axis::Z, kFlyOffDistance, kFlyOffDuration).ease(Ease::Linear))
        .appendCallback([birdRef] {
            if (birdRef) birdRef->setActive(false);
        })
        .target(bird, bird->lifetime());
}

} // namespace zintar
