/*
 * Keeps timers in two static containers: scheduling calls append to a pending list, and the frame
 * pass moves that list into a map ordered by id and fires what is due. Removal also takes two
 * steps, a flag first and the erasing at the end of a pass, so callbacks can add and remove timers
 * while the map is being walked.
 */
#include "sdk/framework/PomeruSDKTimer.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/world.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

int PomeruSDKTimer::Once(float time, TimerHandler methodName, SceneObject* obj) {
    // The delay is passed as the repeat rate too; it is in both the starting time and the
    // threshold, so it cancels out. A null object leaves the timer unbound.
    return make(std::move(methodName), time, time, 1, Ref<SceneObject>(obj), obj != nullptr);
}

int PomeruSDKTimer::Once(float time, TimerHandler methodName, const Ref<SceneObject>& obj) {
    // Bound even when the handle is empty, unlike the pointer overload with null: an empty handle
    // reads as an object that is gone, so the timer never fires.
    return make(std::move(methodName), time, time, 1, obj, true);
}

int PomeruSDKTimer::Forever(TimerHandler methodName, float time, float repeatRate, int repeat, SceneObject* obj) {
    return make(std::move(methodName), time, repeatRate, repeat, Ref<SceneObject>(obj), obj != nullptr);
}

int PomeruSDKTimer::Forever(TimerHandler methodName, float time, float repeatRate, int repeat,
                            const Ref<SceneObject>& obj) {
    return make(std::move(methodName), time, repeatRate, repeat, obj, true);
}

int PomeruSDKTimer::make(TimerHandler callback, float time, float repeatRate, int repeat, const Ref<SceneObject>& obj,
                         bool bound) {
    // Timers can be made before the component exists, so the reset is registered here as well as
    // in onCreate.
    registerStaticReset(&ResetStatics);
    TimerNode node;
    node.callback = std::move(callback);
    node.repeat = repeat;
    node.repeatRate = repeatRate;
    node.time = time;
    // With time 1 and repeatRate 3, the count starts at 3 against a threshold of 4, which leaves 1
    // second to the first firing. After it the threshold is 3.
    node.passedTime = repeatRate;
    node.obj = obj;
    node.timerId = autoIncId++;
    node.hasObj = bound;
    if (World* world = sdkWorld()) node.createdFrame = world->clock().frameCount();
    // An object gone before its timer starts takes the timer with it at once.
    node.isRemoved = bound && boundObjectGone(node);
    newAddTimers.push_back(std::move(node));
    return newAddTimers.back().timerId;
}

void PomeruSDKTimer::removeTimer(int timerId) {
    if (auto it = timers.find(timerId); it != timers.end()) {
        // Flagged, not erased: a callback may call this while Pass is walking the map, and erasing
        // the node it stands on would break the loop.
        it->second.isRemoved = true;
        return;
    }
    for (TimerNode& pending : newAddTimers) {
        if (pending.timerId == timerId) pending.isRemoved = true;
    }
}

bool PomeruSDKTimer::boundObjectGone(const TimerNode& node) {
    SceneObject* o = node.obj.get();
    // An object found switched off during a pass ends its timer for good; switching it on again
    // does not bring the timer back.
    return !o || o->isDestroying() || !o->activeSelf();
}

PomeruSDKTimer* PomeruSDKTimer::Instance() {
    PomeruSDKTimer* t = instance.get();
    return t && !t->isDestroying() ? t : nullptr;
}

void PomeruSDKTimer::ResetStatics() {
    timers.clear();
    newAddTimers.clear();
    autoIncId = 1;
    instance.reset();
}

void PomeruSDKTimer::onCreate() {
    registerStaticReset(&ResetStatics);
    if (PomeruSDKTimer* other = Instance(); other && other != this) {
        log::warn("PomeruSDKTimer: a second scheduler on '{}' is removed; the one on '{}' runs the timers",
                  object().path(), other->object().path());
        destroy();
        return;
    }
    instance = this;
}

void PomeruSDKTimer::onDestroy() {
    // A duplicate removed in onCreate must not clear the handle of the scheduler that is running.
    if (instance.get() == this) instance.reset();
}

void PomeruSDKTimer::onFrame() {
    if (Instance() != this) return;
    Pass(world().clock().deltaTime());
}

void PomeruSDKTimer::fired(TimerNode& node) {
    // Only the threshold is taken off: at a rate of 1, a count of 1.25 leaves 0.25, so the next
    // firing is due 0.75 seconds later.
    node.passedTime -= node.time + node.repeatRate;
    node.time = 0;
    // An unlimited timer (0 or less at creation) is never counted down, so it never reaches 0.
    if (node.repeat > 0 && --node.repeat == 0) {
        node.isRemoved = true;
        removeTimers.push_back(node.timerId);
    }
}

void PomeruSDKTimer::dropRemoved() {
    for (std::int32_t id : removeTimers) timers.erase(id);
    removeTimers.clear();
}

void PomeruSDKTimer::Pass(float delta) {
    const std::int64_t frame = world().clock().frameCount();
    // Taken in before the walk. Timers made by callbacks below go to the pending list, so the walk
    // never meets a timer made during it.
    for (TimerNode& node : newAddTimers) {
        const std::int32_t id = node.timerId;
        timers.insert_or_assign(id, std::move(node));
    }
    newAddTimers.clear();

    for (auto& [id, node] : timers) {
        if (node.hasObj && !node.isRemoved && boundObjectGone(node)) node.isRemoved = true;
        if (node.isRemoved) {
            removeTimers.push_back(id);
            continue;
        }
        if (node.createdFrame != frame) node.passedTime += delta;
        if (node.passedTime < node.time + node.repeatRate) continue;
        try {
            // A copy: the callback may remove its own timer or reset the table.
            const TimerHandler callback = node.callback;
            if (callback) callback();
        } catch (...) {
            // Counted as fired before rethrowing; otherwise the same timer would still be due and
            // could throw again in the next pass.
            if (auto it = timers.find(id); it != timers.end()) fired(it->second);
            dropRemoved();
            throw;
        }
        // Read afresh: the table is only changed here and below, never by a callback, unless the statics were reset.
        auto it = timers.find(id);
        if (it == timers.end()) return;
        fired(it->second);
    }
    dropRemoved();
}

} // namespace pomeru
