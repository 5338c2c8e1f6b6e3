/*
 * Shows a looping finger hint once the player has been idle for longer than TimeOffset. lasterTime
 * holds the start of the idle stretch. playAnima is a latch: input or opening the watch sets it
 * and showing the hint clears it, so the hint and its sound start once per stretch.
 */
#include "board/Zintar_UserHandle.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include "board/screen_seams.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/input.hpp"

namespace zintar {

void Zintar_UserHandle::describe(nlohmann::json& node) const {
    node["isOpenCheck"] = isOpenCheck;
    node["playAnima"] = playAnima;
}

void Zintar_UserHandle::onStart() {
    finger = world().find(kFingerPath);
    if (SceneObject* f = finger.get()) {
        if (SceneObject* anima = f->find("FingerAnima01")) fingerAnima01 = anima->getComponent<SkeletonPlayer>();
    }
    if (!fingerAnima01) log::warn("Zintar_UserHandle: no finger animation at '{}/FingerAnima01'", kFingerPath);
}

void Zintar_UserHandle::SetIsOpenCheck(bool open) {
    isOpenCheck = open;
    if (open) {
        // Restarts the idle time, so that time spent with the watch off does not count.
        lasterTime = world().clock().time();
        playAnima = true;
    } else {
        // No hint over the screens that turn the watch off (the level clear).
        showFinger(false);
    }
}

void Zintar_UserHandle::showFinger(bool shown) {
    if (SkeletonPlayer* anima = fingerAnima01.get()) anima->object().setActive(shown);
}

void Zintar_UserHandle::onFrame() {
    if (!isOpenCheck) return;
    const double now = world().clock().time();
    const Input* input = world().service<Input>();
    // A pointer held down counts on each frame, so a long drag never brings up the hint.
    if (input && (input->pointerPressedThisFrame() || input->isPointerDown() || input->anyKey())) {
        lasterTime = now;
        showFinger(false);
        playAnima = true;
    }
    if (std::abs(now - lasterTime) > TimeOffset && playAnima) {
        playAnima = false;
        showFinger(true);
        if (Zintar_BoardMusic* music = Zintar_BoardMusic::Instance) music->PlaySound(kHintSound);
        if (SkeletonPlayer* anima = fingerAnima01.get()) anima->setAnimation(0, kFingerAnimation, true);
    }
}

} // namespace zintar
