// Tweens of scene objects (position, rotation, scale) and of colour and size targets, bound to their target's life.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/visual_targets.hpp"
#include "platform/tween/tween_manager.hpp"

namespace platform::tweens {

enum class Axis { X, Y, Z };

// Each tween targets the object (kill them with `killTarget(&object)`) and stops silently when it is destroyed.
ValueTween<Vec3> move(TweenManager& tweens, SceneObject& object, Vec3 worldPosition, float duration);
ValueTween<float> move(TweenManager& tweens, SceneObject& object, Axis axis, float worldValue, float duration);
ValueTween<Vec3> localMove(TweenManager& tweens, SceneObject& object, Vec3 localPosition, float duration);
ValueTween<float> localMove(TweenManager& tweens, SceneObject& object, Axis axis, float localValue, float duration);
// To world Euler angles in degrees, each axis the short way.
ValueTween<Vec3> rotate(TweenManager& tweens, SceneObject& object, Vec3 worldEuler, float duration);
ValueTween<Vec3> localRotate(TweenManager& tweens, SceneObject& object, Vec3 localEuler, float duration);
ValueTween<Vec3> scale(TweenManager& tweens, SceneObject& object, Vec3 localScale, float duration);
ValueTween<Vec3> scale(TweenManager& tweens, SceneObject& object, float uniformScale, float duration);

// For components that implement ColorTarget or SizeTarget (images, texts, materials); they target the component.
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<ColorTarget, T> ValueTween<Color>
color(TweenManager& tweens, T& target, Color to, float duration) {
    ColorTarget* c = &target;
    return tweens.to([c] { return c->tweenColor(); }, [c](Color v) { c->setTweenColor(v); }, to, duration)
        .target(&target, target.lifetime());
}
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<ColorTarget, T> ValueTween<float>
fade(TweenManager& tweens, T& target, float alpha, float duration) {
    ColorTarget* c = &target;
    return tweens
        .to([c] { return c->tweenColor().a; },
            [c](float a) {
                Color v = c->tweenColor();
                v.a = a;
                c->setTweenColor(v);
            },
            alpha, duration)
        .target(&target, target.lifetime());
}
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<SizeTarget, T> ValueTween<Vec2>
size(TweenManager& tweens, T& target, Vec2 to, float duration) {
    SizeTarget* s = &target;
    return tweens.to([s] { return s->tweenSize(); }, [s](Vec2 v) { s->setTweenSize(v); }, to, duration)
        .target(&target, target.lifetime());
}

} // namespace platform::tweens
