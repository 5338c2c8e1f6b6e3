/*
 * Builds tweens that move, turn and scale a scene object. A tween function wraps a Transform read
 * and write in two lambdas, hands them to the tween manager with the end value and duration, and
 * passes the result through bind(). The lambdas hold a raw Transform pointer, so that last step is
 * what ties them to the object's life.
 */
#include "platform/tween/object_tweens.hpp"

namespace platform::tweens {
namespace {

int index(Axis axis) {
    return axis == Axis::X ? 0 : (axis == Axis::Y ? 1 : 2);
}

// The address identifies the tween's target, while the lifetime handle lets the tween notice that
// the object is gone before the lambdas use their pointer.
template <typename T> T bind(T tween, SceneObject& object) {
    tween.target(&object, object.lifetime());
    return tween;
}

} // namespace

ValueTween<Vec3> move(TweenManager& tweens, SceneObject& object, Vec3 worldPosition, float duration) {
    Transform* t = &object.transform();
    return bind(tweens.to([t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }, worldPosition, duration),
                object);
}

ValueTween<float> move(TweenManager& tweens, SceneObject& object, Axis axis, float worldValue, float duration) {
    Transform* t = &object.transform();
    int i = index(axis);
    // Only the chosen axis is written: the others stay free for physics or other tweens.
    return bind(tweens.to([t, i] { return t->position()[i]; },
                          [t, i](float v) {
                              // Position is read afresh on every call, so a change another tween
                              // made to Y since the last frame survives a write to X.
                              Vec3 p = t->position();
                              p[i] = v;
                              t->setPosition(p);
                          },
                          worldValue, duration),
                object);
}

ValueTween<Vec3> localMove(TweenManager& tweens, SceneObject& object, Vec3 localPosition, float duration) {
    Transform* t = &object.transform();
    return bind(
        tweens.to([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, localPosition, duration),
        object);
}

ValueTween<float> localMove(TweenManager& tweens, SceneObject& object, Axis axis, float localValue, float duration) {
    Transform* t = &object.transform();
    int i = index(axis);
    return bind(tweens.to([t, i] { return t->localPosition()[i]; },
                          [t, i](float v) {
                              Vec3 p = t->localPosition();
                              p[i] = v;
                              t->setLocalPosition(p);
                          },
                          localValue, duration),
                object);
}

// Because each axis takes the short way, a full turn cannot be asked for: from 0 to 360 does not
// move.
ValueTween<Vec3> rotate(TweenManager& tweens, SceneObject& object, Vec3 worldEuler, float duration) {
    Transform* t = &object.transform();
    return bind(
        tweens.toAngles([t] { return t->eulerAngles(); }, [t](Vec3 v) { t->setEulerAngles(v); }, worldEuler, duration),
        object);
}

ValueTween<Vec3> localRotate(TweenManager& tweens, SceneObject& object, Vec3 localEuler, float duration) {
    Transform* t = &object.transform();
    return bind(tweens.toAngles([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->setLocalEulerAngles(v); },
                                localEuler, duration),
                object);
}

ValueTween<Vec3> scale(TweenManager& tweens, SceneObject& object, Vec3 localScale, float duration) {
    Transform* t = &object.transform();
    return bind(tweens.to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, localScale, duration),
                object);
}

// The axes end equal but may start apart: from (1, 2, 1) to 3, eased progress 0.5 gives (2, 2.5,
// 2).
ValueTween<Vec3> scale(TweenManager& tweens, SceneObject& object, float uniformScale, float duration) {
    return scale(tweens, object, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

} // namespace platform::tweens
