/*
 * Takes a block from its appearance to its shot and then removes itself, leaving the block on the
 * board. While the block appears it has no rigid body and cannot merge; when the clip is over it
 * gets a body, an aiming line and its ready state. Firing pushes the body, hides the line and
 * opens the block to merges, and two timers then tag its colliders and destroy this component. A
 * shot during the appearance first jumps to the appearance's end state. The body reference is held
 * both here and in the block's own controller, so the two must change together.
 */
#include "board/Zintar_ShootBlockController.hpp"

#include <nlohmann/json.hpp>

#include "board/Zintar_CenterBlockController.hpp"
#include "board/Zintar_DataSaveAndLoad.hpp"
#include "board/Zintar_GameManager.hpp"
#include "board/screen_seams.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/line_renderer.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/tween/object_tweens.hpp"
#include "platform/tween/tween_manager.hpp"
#include "sdk/framework/PomeruSDKTimer.hpp"

namespace zintar {

using pomeru::PomeruSDKTimer;

void Zintar_ShootBlockController::onCreate() {
    auto* block = object().getComponent<Zintar_CenterBlockController>();
    centerBlockController = block;
    if (block) {
        // The block's own creation step, now: its body and animator are known before anything else runs.
        block->onCreate();
        mRigidbody = block->mRigidbody;
        mAnimator = block->mAnimator;
        // A waiting block stays out of merges until it is fired.
        block->SetCanMerge(false);
    } else {
        log::error("shoot block '{}' has no Zintar_CenterBlockController", object().path());
    }
    mLineRenderer = object().find("LineEffect");
    offsetPos = {0.0f, 0.0f, -0.2f};
    // The line stays hidden until Init, which is also what keeps LineReady idle before then.
    if (SceneObject* line = mLineRenderer.get()) line->setActive(false);
}

void Zintar_ShootBlockController::describe(nlohmann::json& node) const {
    node["ready"] = ready_;
    // Fewer than two points means no aim has been drawn yet, so no end is reported.
    if (const auto* line = mLineRenderer ? mLineRenderer->getComponent<LineRenderer>() : nullptr) {
        if (line->pointCount() >= 2) {
            const Vec3 end = line->worldPoints().back();
            node["lineEnd"] = {end.x, end.y, end.z};
        }
    }
}

void Zintar_ShootBlockController::PlayShootAnimation(const std::string& clip, const std::string& num, bool isSaveData) {
    // The handle is kept so that an early shot can stop the routine.
    appearance_ = object().startRoutine(PlayShootAnimationCor(clip, num, isSaveData));
}

Routine Zintar_ShootBlockController::PlayShootAnimationCor(std::string clip, std::string num, bool isSaveData) {
    // The routine runs on the object, which may outlive this component.
    const Ref<Zintar_ShootBlockController> self(this);
    ready_ = false;
    appearing_ = true;
    // Taken before the squash changes the scale, so that a cut appearance can go back to it.
    restScale_ = transform().localScale();
    // 1. The appearance plays without a body.
    if (RigidBody* body = mRigidbody.get()) body->destroy();
    // Both references are emptied by hand, here and in the block: endAppearance adds a new body
    // only when it finds none.
    mRigidbody.reset();
    if (Zintar_CenterBlockController* block = centerBlockController.get()) block->mRigidbody.reset();
    float length = 0;
    if (Animator* animator = mAnimator.get()) {
        animator->setEnabled(true);
        animator->play(clip);
        // An unknown clip counts as length 0: the squash is left out and only the ready delay is
        // waited.
        length = animator->clipLength(clip).value_or(0.0f);
    } else {
        log::warn("shoot block '{}' ({}) has no animator", object().path(), num);
    }

    // 2. The landing squash, on the block's own scale.
    if (auto* tm = world().service<TweenManager>(); tm && length > 0) {
        // Seconds per clip frame, so the squash keeps in step with the clip whatever its length.
        // It starts at frame 35, is flattest at 40, holds until 45 and is back to normal at 50. A
        // block of scale (1, 1, 1) flattens to (1.2, 0.5, 1).
        const float f = length / kClipFrames;
        const Vec3 s = transform().localScale();
        tm->sequence()
            .appendInterval(35 * f)
            .append(tweens::scale(*tm, object(), Vec3{1.2f * s.x, 0.5f * s.y, s.z}, 5 * f))
            .appendInterval(5 * f)
            .append(tweens::scale(*tm, object(), s, 5 * f))
            .target(&object(), object().lifetime());
    }

    // 3.
    co_await waitSeconds(length + kReadyDelay);
    // The component may have gone during the wait, so no member may be touched before this test.
    if (!self) co_return;

    // 4. Ready: a body again, the aiming line, shooting enabled.
    endAppearance();
    // Comes after endAppearance, which supplies the body that the ready flag depends on.
    Init(num);
    ready_ = static_cast<bool>(mRigidbody);
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) co_return;
    manager->canShoot = true;
    if (isSaveData) {
        // Saved last, when the block already has its body and stands at its resting height.
        if (Zintar_DataSaveAndLoad* save = manager->DataSaveAndLoad()) save->ObjectToJson();
    }
}

// Shared by the normal end and the cut one. The animator is switched off first, and a body that is
// already there is kept, so a second call adds nothing.
void Zintar_ShootBlockController::endAppearance() {
    appearing_ = false;
    if (Animator* animator = mAnimator.get()) animator->setEnabled(false);
    if (mRigidbody) return;
    if (Zintar_CenterBlockController* block = centerBlockController.get()) {
        mRigidbody = block->addBody();
    } else {
        log::error("shoot block '{}' has no block to give a body", object().path());
    }
}

void Zintar_ShootBlockController::cutAppearanceShort() {
    // The routine is stopped first, or it would wake later and make a block that has been fired
    // ready again. The tweens go before the scale is restored, or a running squash would overwrite
    // it.
    object().stopRoutine(appearance_);
    appearance_ = {};
    if (auto* tm = world().service<TweenManager>()) tm->killTarget(&object());
    transform().setLocalScale(restScale_);
    // The skins' rest pose, where the clip ends.
    for (const auto& child : object().children()) {
        // The aiming line is no skin and keeps its own placement.
        if (child->name() == "LineEffect") continue;
        child->transform().setLocalPosition(Vec3::zero());
        child->transform().setLocalScale(Vec3::one());
    }
    endAppearance();
    standOnFloor();
}

void Zintar_ShootBlockController::Init(const std::string& num) {
    // Black serves both the black block, which is not looked up in the manager, and the case of no
    // manager.
    Color colour = Color::black();
    if (num != Zintar_CenterBlockController::kBlack) {
        if (Zintar_GameManager* manager = Zintar_GameManager::Instance) colour = manager->GetColor(num);
    }
    if (SceneObject* line = mLineRenderer.get()) line->setActive(true);
    SetEffectColor(colour);
    standOnFloor();
}

void Zintar_ShootBlockController::standOnFloor() {
    Vec3 p = transform().position();
    // The centre sits half the height above y = 0: a block of scale 0.8 stands at 0.4. Only y
    // changes, so its place in the lane is kept.
    p.y = transform().localScale().y * 0.5f;
    transform().setPosition(p);
}

void Zintar_ShootBlockController::ReInit() {
    if (Zintar_CenterBlockController* block = centerBlockController.get()) block->ReInit();
}

void Zintar_ShootBlockController::LineReady() {
    SceneObject* line = mLineRenderer.get();
    // Nothing is cast while the line is hidden, which covers the appearance and the time after the
    // shot.
    if (!line || !line->activeInHierarchy()) return;
    PhysicsWorld* physics = PhysicsWorld::of(world());
    if (!physics) return;
    std::uint32_t mask = kAllLayers;
    // Clears the one bit of the ignored layer: for layer 3 that is the value 8. If no layer has
    // that name, the ray tests them all.
    if (auto ignored = world().layers().byName(kIgnoredLayer)) mask &= ~(1u << *ignored);
    ray = Ray{transform().position(), transform().forward()};
    hit = physics->raycast(ray.origin, ray.direction, kRayLength, mask);
    // Without a hit the line keeps its last points. The offset is in world axes and pulls the end
    // back by 0.2 along z, whichever way the block faces.
    if (hit) SetEffectPoind(ray.origin, hit->point + offsetPos);
}

void Zintar_ShootBlockController::Shoot(SceneObject& shootPoint, int shootForce) {
    // Fired before it has appeared (not through the shoot control, which waits): it appears at once.
    if (appearing_) cutAppearanceShort();
    ready_ = false;
    // 1.
    if (Zintar_BoardMusic* music = Zintar_BoardMusic::Instance) {
        music->PlaySound("shoot");
        music->Shake();
    }
    // 2.
    if (RigidBody* body = mRigidbody.get()) {
        // The vector is not normalised, so the distance to the shoot point scales the push: 2
        // units away with force 10 gives an impulse of 20.
        const Vec3 impulse =
            (shootPoint.transform().position() - transform().position()) * static_cast<float>(shootForce);
        body->addForce(impulse, ForceMode::Impulse);
    } else {
        log::warn("shoot block '{}' is fired without a body: it stays where it is", object().path());
    }
    // 3.
    if (Zintar_GameManager* manager = Zintar_GameManager::Instance) manager->ChangeLayer(object(), "Min");
    // 4.
    if (SceneObject* line = mLineRenderer.get()) line->setActive(false);
    // Merging was switched off at creation, so from here on the block can join others.
    if (Zintar_CenterBlockController* block = centerBlockController.get()) {
        block->canCoin = true;
        block->SetCanMerge(true);
    }
    // 5. and 6., both bound to the block's object: a block destroyed meanwhile takes them with it.
    Ref<Zintar_ShootBlockController> self(this);
    // The tag delay has to be shorter than the hand-over delay: once this component is destroyed,
    // the reference is empty and the tag is not set.
    PomeruSDKTimer::Once(
        kTagDelay,
        [self] {
            if (self) self->SetTag();
        },
        &object());
    PomeruSDKTimer::Once(
        kHandOverDelay,
        [self] {
            if (self) self->destroy();
        },
        &object());
}

void Zintar_ShootBlockController::SetTag() {
    std::vector<Collider*> colliders;
    object().getComponentsInChildren<Collider>(colliders, true);
    log::info("colliders.Length:{}", colliders.size());
    // The tag goes on each collider's own object, which may be a child of the block.
    for (Collider* collider : colliders) collider->object().setTag(std::string(kShotTag));
}

void Zintar_ShootBlockController::SetEffectPoind(Vec3 point0, Vec3 point1) {
    SceneObject* line = mLineRenderer.get();
    LineRenderer* renderer = line ? line->getComponent<LineRenderer>() : nullptr;
    if (!renderer) return;
    // Makes sure that points 0 and 1 both exist before they are set one by one.
    if (renderer->pointCount() != 2) renderer->setPoints({point0, point1});
    if (renderer->worldSpace()) {
        renderer->setPoint(0, point0);
        renderer->setPoint(1, point1);
    } else {
        // A line drawn in local space needs the world points converted, or it would be shifted by
        // its own position and rotation.
        renderer->setPoint(0, line->transform().inverseTransformPoint(point0));
        renderer->setPoint(1, line->transform().inverseTransformPoint(point1));
    }
}

void Zintar_ShootBlockController::SetEffectColor(Color color) {
    SceneObject* line = mLineRenderer.get();
    LineRenderer* renderer = line ? line->getComponent<LineRenderer>() : nullptr;
    if (!renderer) return;
    Color end = color;
    // Turns an alpha on the 0 to 255 scale into the 0 to 1 range; the start of the line keeps the
    // alpha of the given colour.
    end.a = kLineEndAlpha / 255.0f;
    renderer->setColors(color, end);
}

} // namespace zintar
