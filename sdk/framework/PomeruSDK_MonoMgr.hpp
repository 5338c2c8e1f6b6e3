// The frame-callback manager: per-frame, per-physics-step and late per-frame calls, and routines, for objects that are
// not scene components.
#pragma once

#include <string_view>
#include <vector>

#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "sdk/framework/PomeruSDK_Listener.hpp"
#include "sdk/framework/PomeruSDK_Singletons.hpp"

namespace pomeru {

// Calls its listeners each frame, each physics step and late in each frame. Each list is an ordered multiset, fixed
// when a call begins; a listener whose owner is gone is skipped and dropped.
class PomeruSDK_MonoController : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_MonoController";
    using Listener = PomeruSDK_Listener<>;

    std::vector<Listener> updateEvent;
    std::vector<Listener> fixedupdateEvent;
    std::vector<Listener> LateUpdateEvent;

    void onStart() override;
    void onFrame() override { callAll(updateEvent); }
    void onPhysicsStep() override { callAll(fixedupdateEvent); }
    void onLateFrame() override { callAll(LateUpdateEvent); }

    void AddUpdateListener(Listener fun) { updateEvent.push_back(std::move(fun)); }
    void RemoveUpdateListener(const Listener& fun) { removeLast(updateEvent, fun); }
    void AddFixedUpdateListener(Listener fun) { fixedupdateEvent.push_back(std::move(fun)); }
    void RemoveFixedUpdateListener(const Listener& fun) { removeLast(fixedupdateEvent, fun); }
    void AddLateUpdateListener(Listener fun) { LateUpdateEvent.push_back(std::move(fun)); }
    void RemoveLateUpdateListener(const Listener& fun) { removeLast(LateUpdateEvent, fun); }

private:
    static void callAll(std::vector<Listener>& list);
    // The most recently added occurrence; an absent listener changes nothing.
    static void removeLast(std::vector<Listener>& list, const Listener& fun);
};

// Made on first use; it makes the object "MonoController" carrying the controller every operation forwards to (made
// again should that object have gone).
class PomeruSDK_MonoMgr : public PomeruSDK_BaseManager<PomeruSDK_MonoMgr> {
public:
    using Listener = PomeruSDK_Listener<>;
    static constexpr std::string_view kControllerObject = "MonoController";

    PomeruSDK_MonoMgr();

    platform::Ref<PomeruSDK_MonoController> controller;

    void AddUpdateListener(Listener fun);
    void RemoveUpdateListener(const Listener& fun);
    void AddFixedUpdateListener(Listener fun);
    void RemoveFixedUpdateListener(const Listener& fun);
    void AddLateUpdateListener(Listener fun);
    void RemoveLateUpdateListener(const Listener& fun);

    // Runs `routine` on the controller's object; an empty handle (after an error line) without a bound world.
    platform::RoutineHandle StartRoutine(platform::Routine routine);
    void StopRoutine(platform::RoutineHandle handle);
    void StopAllRoutines();

private:
    // The live controller, made when missing; nullptr without a bound world.
    PomeruSDK_MonoController* liveController();
};

} // namespace pomeru
