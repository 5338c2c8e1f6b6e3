/*
 * Makes a landed chest a physical object on the board and later collects it, once, for the chest
 * reward. PlayAnimation gives it the name by which blocks recognise a chest, then a body.
 * DestroyBaoXiang swaps the closed model for the opened one, removes the physics parts and hands
 * over to a tween sequence, whose last callback opens the reward and destroys the chest. The
 * collected_ flag is set before any of this and is not reset here.
 */
#include "board/Zintar_BaoXiangController.hpp"

#include <nlohmann/json.hpp>

#include <memory>

#include "board/Zintar_GameManager.hpp"
#include "board/later_standins.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"

namespace zintar {

void Zintar_BaoXiangController::onCreate() {
    model = object().find("model");
    desModel = object().find("desModel");
    if (SceneObject* m = model.get()) animator = m->getComponent<Animator>();
    if (!model || !desModel) log::error("chest '{}': no 'model' or 'desModel'", object().path());
}

void Zintar_BaoXiangController::describe(nlohmann::json& node) const {
    node["collected"] = collected_;
}

void Zintar_BaoXiangController::PlayAnimation() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (manager) object().setParent(manager->CenterBlockParent());
    object().setName("BaoXiang");
    if (manager) manager->ChangeLayer(object(), "Min");
    // A repeated call keeps the body the chest already has. With rotation and height frozen and
    // gravity off, the body can only slide across the board.
    if (!object().getComponent<RigidBody>()) {
        auto& body = object().addComponent<RigidBody>();
        body.setMass(kBodyMass);
        body.setDrag(kBodyDrag);
        body.setAngularDrag(kBodyAngularDrag);
        body.setUseGravity(false);
        body.setConstraints(Constraints::FreezeRotation | Constraints::FreezePositionY);
    }
    if (Animator* a = animator.get()) a->play("Take 001");
}

bool Zintar_BaoXiangController::DestroyBaoXiang() {
    // Several contacts may report one chest: it opens once.
    if (collected_ || object().isDestroying()) return false;
    collected_ = true;
    if (SceneObject* m = model.get()) m->setActive(false);
    if (SceneObject* d = desModel.get()) d->setActive(true);
    // With body and collider gone, physics no longer competes with the tweens for the chest's
    // transform.
    if (auto* body = object().getComponent<RigidBody>()) body->destroy();
    if (auto* collider = object().getComponent<Collider>()) collider->destroy();
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (manager) manager->spawnEffect(manager->BaoXiangBaoZhaEffect(), nullptr, transform().position(), 1.0f);

    // The callback runs when the flight is over, so it holds a Ref and tests it rather than using
    // this component.
    Ref<SceneObject> chest(&object());
    auto open = [chest] {
        ShowChestReward();
        if (chest) chest->destroy();
    };
    auto* tm = world().service<TweenManager>();
    if (!tm) {
        open();
        return true;
    }
    tm->killTarget(&object());
    Sequence flight = tm->sequence();
    // The rise runs from 0 to 0.45 s, the sink from 0.45 to 0.9 s, then the callback. The shrink
    // is inserted at 0.45 s, so it runs beside the sink.
    flight.append(tweens::localMove(*tm, object(), tweens::Axis::Y, kRiseHeight, kCollectStep).ease(Ease::OutQuad))
        .append(tweens::localMove(*tm, object(), tweens::Axis::Y, kSinkHeight, kCollectStep).ease(Ease::InQuad))
        .appendCallback(open)
        .insert(kCollectStep, tweens::scale(*tm, object(), 0.0f, kCollectStep));
    if (SceneObject* d = desModel.get()) {
        // Three full turns in steps of -120 degrees, as one linear spin.
        Transform* t = &d->transform();
        const Quat base = t->localRotation();
        // The angle is tweened as a number because -120 * 9 = -1080 degrees ends at the starting
        // rotation: a blend between the two rotations would show no turn. It takes 0.1 * 9 = 0.9
        // s, as long as the flight.
        auto angle = std::make_shared<float>(0.0f);
        flight.insert(0.0f, tm->to([angle] { return *angle; },
                                   [angle, t, base](float v) {
                                       *angle = v;
                                       t->setLocalRotation(Quat::angleAxis(v, Vec3::up()) * base);
                                   },
                                   kSpinDegrees * kSpinTurns, kSpinStep * kSpinTurns)
                                .ease(Ease::Linear)
                                .target(d, d->lifetime()));
    }
    flight.target(&object(), object().lifetime());
    return true;
}

} // namespace zintar
