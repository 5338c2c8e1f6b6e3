/*
 * Turns a merge combo into a coin: Init derives its value, name and size, PlayAnimation drops it
 * to the floor, and DestroyCoin pays it out and flies it away. The drop uses the size stored by
 * Init, so Init has to run first. The collected_ flag links the two animations: once it is set, a
 * second collection is refused and a pending drop no longer changes the layer. Without a tween
 * manager, both jump straight to their end state.
 */
#include "board/Zintar_CoinController.hpp"

#include <nlohmann/json.hpp>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"

namespace zintar {

void Zintar_CoinController::describe(nlohmann::json& node) const {
    node["value"] = mValue;
    node["scale"] = mScale;
    node["lianJiCount"] = mLianJiCount;
    node["collected"] = collected_;
}

float Zintar_CoinController::ScaleFor(int lianJiCount) {
    // A combo of 5 gives 1 + 0.2 * 2 = 1.4; a combo of 8 gives 2.0, so the cap above 8 joins
    // without a jump.
    return lianJiCount > 8 ? 2.0f : 1.0f + 0.2f * static_cast<float>(lianJiCount - 3);
}

void Zintar_CoinController::Init(int lianJiCount) {
    mLianJiCount = lianJiCount;
    mValue = lianJiCount - 2;
    object().setName("Coin" + std::to_string(mValue));
    SetScale(lianJiCount);
}

void Zintar_CoinController::SetScale(int lianJiCount) {
    // Only stores the size; the transform takes it when PlayAnimation runs.
    mScale = ScaleFor(lianJiCount);
}

void Zintar_CoinController::PlayAnimation() {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    auto* tm = world().service<TweenManager>();
    if (!tm) {
        transform().setLocalScale(Vec3::one() * mScale);
        Vec3 p = transform().position();
        transform().setPosition({p.x, mScale * 0.5f, p.z});
        if (manager) manager->ChangeLayer(object(), "Min");
        return;
    }
    Ref<Zintar_CoinController> self(this);
    // Growth (0.1 s) and fall (0.5 s) run in turn, and the layer changes only after landing.
    // Naming the object as target is what lets DestroyCoin stop this sequence.
    tm->sequence()
        .append(tweens::scale(*tm, object(), mScale, kGrowDuration))
        .append(tweens::move(*tm, object(), tweens::Axis::Y, mScale * 0.5f, kFallDuration))
        .appendCallback([self] {
            if (!self || self->collected_) return;
            if (Zintar_GameManager* gm = Zintar_GameManager::Instance) gm->ChangeLayer(self->object(), "Min");
        })
        .ease(Ease::InOutQuad)
        .target(&object(), object().lifetime());
}

bool Zintar_CoinController::DestroyCoin() {
    // Several contacts (both sides, several steps) may report one coin: it pays once.
    if (collected_ || object().isDestroying()) return false;
    collected_ = true;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (manager) {
        manager->spawnEffect(manager->HitCoinEffect(), manager->EffectPoint(), transform().position(),
                             transform().localScale().x);
    }
    // Body and collider go at once, while the object itself lives on until the flight has ended.
    if (auto* body = object().getComponent<RigidBody>()) body->destroy();
    if (auto* collider = object().getComponent<Collider>()) collider->destroy();
    log::info("coin '{}' collected: {} coins", object().name(), mValue);
    pomeru::PomeruSDK_EventCenter::GetInstance().EventTrigger(Zintar_CenterBlockController::kCoinCollected, mValue);

    auto* tm = world().service<TweenManager>();
    if (!tm) {
        object().destroy();
        return true;
    }
    // The drop's tweens would fight the flight.
    tm->killTarget(&object());
    Ref<SceneObject> coin(&object());
    // The shrink is inserted at 0.3 s, beside the second move, so the coin reaches size 0 as it
    // finishes sinking at 0.6 s and is then destroyed.
    tm->sequence()
        .append(tweens::move(*tm, object(), tweens::Axis::Y, kRiseHeight, kCollectStep).ease(Ease::Linear))
        .append(tweens::move(*tm, object(), tweens::Axis::Y, kSinkHeight, kCollectStep).ease(Ease::Linear))
        .insert(kCollectStep, tweens::scale(*tm, object(), 0.0f, kCollectStep))
        .appendCallback([coin] {
            if (coin) coin->destroy();
        })
        .target(&object(), object().lifetime());
    return true;
}

void Zintar_CoinRotate::onFrame() {
    Transform& t = transform();
    // Multiplying from the left turns the model about its parent's up axis, even when the model
    // itself is tilted.
    t.setLocalRotation(Quat::angleAxis(kDegreesPerFrame, Vec3::up()) * t.localRotation());
}

} // namespace zintar
