/*
 * Gives code outside the scene frame, physics-step and late-frame calls, and routines, by
 * forwarding to one controller component on a persistent object. Each operation of the manager
 * first asks for the live controller, which is made again if it has gone; the new one starts with
 * empty listener lists. The SDK must be bound to a world beforehand, otherwise an error is logged
 * and the operation does nothing.
 */
#include "sdk/framework/PomeruSDK_MonoMgr.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_MonoController::onStart() {
    object().markPersistent();
}

void PomeruSDK_MonoController::callAll(std::vector<Listener>& list) {
    std::erase_if(list, [](const Listener& l) { return !l.alive(); });
    if (list.empty()) return;
    // A listener may add or remove listeners while it runs, which would invalidate iteration over
    // the list itself.
    const std::vector<Listener> snapshot = list;
    for (const Listener& listener : snapshot) {
        // Checked again because an earlier listener in this pass may have destroyed this one's
        // owner.
        if (listener.alive()) listener.function()();
    }
}

void PomeruSDK_MonoController::removeLast(std::vector<Listener>& list, const Listener& fun) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->sameAs(fun)) {
            // The base() of a reverse iterator points one past its element, hence the step first:
            // for a match at index 2 of three, it.base() is the end and std::next(it).base() is
            // index 2.
            list.erase(std::next(it).base());
            return;
        }
    }
}

PomeruSDK_MonoMgr::PomeruSDK_MonoMgr() {
    // A failure here is not final, since every later operation tries again.
    liveController();
}

PomeruSDK_MonoController* PomeruSDK_MonoMgr::liveController() {
    if (PomeruSDK_MonoController* live = liveComponent(controller)) return live;
    World* world = sdkWorld();
    if (!world) {
        log::error("SDK: PomeruSDK_MonoMgr used before the SDK is bound to a world");
        return nullptr;
    }
    // Kept across scene loads from the start: a scene switch before its first frame would otherwise take the
    // listeners with it.
    SceneObject& carrier = world->createObject(std::string(kControllerObject));
    carrier.markPersistent();
    controller = carrier.addComponent<PomeruSDK_MonoController>();
    return controller.get();
}

void PomeruSDK_MonoMgr::AddUpdateListener(Listener fun) {
    if (auto* c = liveController()) c->AddUpdateListener(std::move(fun));
}
void PomeruSDK_MonoMgr::RemoveUpdateListener(const Listener& fun) {
    if (auto* c = liveController()) c->RemoveUpdateListener(fun);
}
void PomeruSDK_MonoMgr::AddFixedUpdateListener(Listener fun) {
    if (auto* c = liveController()) c->AddFixedUpdateListener(std::move(fun));
}
void PomeruSDK_MonoMgr::RemoveFixedUpdateListener(const Listener& fun) {
    if (auto* c = liveController()) c->RemoveFixedUpdateListener(fun);
}
void PomeruSDK_MonoMgr::AddLateUpdateListener(Listener fun) {
    if (auto* c = liveController()) c->AddLateUpdateListener(std::move(fun));
}
void PomeruSDK_MonoMgr::RemoveLateUpdateListener(const Listener& fun) {
    if (auto* c = liveController()) c->RemoveLateUpdateListener(fun);
}

RoutineHandle PomeruSDK_MonoMgr::StartRoutine(Routine routine) {
    auto* c = liveController();
    return c ? c->object().startRoutine(std::move(routine)) : RoutineHandle{};
}

void PomeruSDK_MonoMgr::StopRoutine(RoutineHandle handle) {
    if (auto* c = liveController()) c->object().stopRoutine(handle);
}

void PomeruSDK_MonoMgr::StopAllRoutines() {
    // All users share the controller's object, so this also ends routines that others started
    // through the manager.
    if (auto* c = liveController()) c->object().stopAllRoutines();
}

} // namespace pomeru
