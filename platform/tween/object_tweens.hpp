// Tweens of scene objects (position, rotation, scale) and of colour, alpha, size and anchored-position targets
// (widgets, groups, rects, materials), bound to their target's life.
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

// For components that implement the targets of visual_targets.hpp: ColorTarget (images, raw images, texts, mesh
// renderers, world texts), AlphaTarget (canvas groups), SizeTarget and AnchoredPositionTarget (rect layouts). They
// target the component (kill them with `killTarget(&component)`) and stop silently when it is destroyed.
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
// The alpha of a group.
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<AlphaTarget, T> ValueTween<float>
fade(TweenManager& tweens, T& target, float alpha, float duration) {
    AlphaTarget* a = &target;
    return tweens.to([a] { return a->tweenAlpha(); }, [a](float v) { a->setTweenAlpha(v); }, alpha, duration)
        .target(&target, target.lifetime());
}
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<AnchoredPositionTarget, T> ValueTween<Vec2>
anchorPosition(TweenManager& tweens, T& target, Vec2 to, float duration) {
    AnchoredPositionTarget* p = &target;
    return tweens
        .to([p] { return p->tweenAnchoredPosition(); }, [p](Vec2 v) { p->setTweenAnchoredPosition(v); }, to, duration)
        .target(&target, target.lifetime());
}
// One axis of the anchored position (X or Y); the other stays free.
template <typename T>
requires std::is_base_of_v<Component, T> && std::is_base_of_v<AnchoredPositionTarget, T> ValueTween<float>
anchorPosition(TweenManager& tweens, T& target, Axis axis, float to, float duration) {
    AnchoredPositionTarget* p = &target;
    const bool x = axis == Axis::X;
    return tweens
        .to([p, x] { return x ? p->tweenAnchoredPosition().x : p->tweenAnchoredPosition().y; },
            [p, x](float v) {
                Vec2 position = p->tweenAnchoredPosition();
                (x ? position.x : position.y) = v;
                p->setTweenAnchoredPosition(position);
            },
            to, duration)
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
