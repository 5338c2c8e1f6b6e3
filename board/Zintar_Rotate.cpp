/*
 * Turns drag input into a smoothed rotation in two halves that share only the target angle. Drag
 * events shift the target at most once per frame; the physics step then closes part of the gap and
 * writes the new angle to the object. Both angles must start equal, which the start step sees to.
 */
#include "board/Zintar_Rotate.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/input.hpp"

namespace zintar {

void Zintar_Rotate::settings(SettingsVisitor& s) {
    s("rotateObj", rotateObj);
    s("xSpeed", xSpeed);
    s("holdRadius", holdRadius);
}

void Zintar_Rotate::describe(nlohmann::json& node) const {
    node["tarX"] = tarX;
    node["rotX"] = rotX;
}

void Zintar_Rotate::onStart() {
    SceneObject* target = rotateObj.get();
    if (!target) return;
    // Eulers come in [0, 360): a start at -30 degrees reads 330; the target starts there too, so nothing swings.
    rotX = target->transform().eulerAngles().y;
    if (rotX > 180.0f) rotX -= 360.0f;
    tarX = rotX;
}

void Zintar_Rotate::onDrag(const PointerEvent&) {
    const std::int64_t frame = world().clock().frameCount();
    if (frame == dragFrame_) return;
    dragFrame_ = frame;
    // The target is not wrapped at 360, so several quick drags add up to full turns. With a speed
    // of 5, an axis value of 0.4 takes 2 degrees off.
    if (auto* input = world().service<Input>()) tarX -= input->axis("Mouse X") * xSpeed;
}

void Zintar_Rotate::onPhysicsStep() {
    SceneObject* target = rotateObj.get();
    if (!target) return;
    const float step = world().clock().fixedDeltaTime();
    // With a step of 0.02 s the share is 0.1: a gap of 10 degrees turns 1, a gap of 50 asks for 5
    // and is cut to 2. Holding the share to 1 keeps a long step from overshooting.
    const float wanted = (tarX - rotX) * std::clamp(step * kFollowRate, 0.0f, 1.0f);
    const float turn = std::clamp(wanted, -kMaxStepDegrees, kMaxStepDegrees);
    if (turn == 0.0f) return;
    rotX += turn;

    // Bodies off the floor keep their world pose through the turn.
    std::vector<std::pair<Transform*, std::pair<Vec3, Quat>>> held;
    // Poses must be read before the turn, since turning the parent moves its children. Only the
    // horizontal distance counts, not the height.
    if (holdRadius > 0.0f) {
        const Vec3 axis = target->transform().position();
        std::vector<RigidBody*> bodies;
        target->getComponentsInChildren<RigidBody>(bodies);
        for (RigidBody* body : bodies) {
            Transform& t = body->transform();
            const Vec3 p = t.position();
            if (std::hypot(p.x - axis.x, p.z - axis.z) > holdRadius) held.push_back({&t, {p, t.rotation()}});
        }
    }
    target->transform().setEulerAngles({0.0f, rotX, 0.0f});
    for (auto& [t, pose] : held) {
        t->setPosition(pose.first);
        t->setRotation(pose.second);
    }
}

} // namespace zintar
