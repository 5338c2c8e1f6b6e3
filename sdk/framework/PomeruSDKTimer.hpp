// The SDK's scheduler of delayed and repeating callbacks in game time, optionally bound to a scene object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/scene_object.hpp"

namespace pomeru {

using TimerHandler = std::function<void()>;

// One scheduled timer.
struct TimerNode {
    TimerHandler callback;
    // Interval between firings after the first.
    float repeatRate = 0;
    // Delay before the first firing; 0 after every firing.
    float time = 0;
    // Firings left; the timer ends when it reaches 0. 0 or less at creation: it repeats until removed.
    std::int32_t repeat = 0;
    // Accumulated game time; starts at repeatRate, so the first firing comes after `time`.
    float passedTime = 0;
    bool isRemoved = false;
    std::int32_t timerId = 0;
    platform::Ref<platform::SceneObject> obj;
    // Bound to an object: dropped once it is destroyed or its own active flag is off.
    bool hasObj = false;
    // The frame it was made in: that frame's time had passed before it, so it does not count.
    std::int64_t createdFrame = -1;
};

// The timer table is process-wide; the one PomeruSDKTimer component (on the persistent SDK canvas object) advances it
// once per frame by the frame's game time. Timers made before it exists wait for its first pass. Each pass first takes
// in the timers made since the last one, then visits the table in order of creation: a timer fires at most once per
// pass, and the excess over its threshold is carried into its next interval. A timer counts the game time from its
// creation on: one made earlier in the frame of a pass (by a touch, say) does not count that frame's time.
class PomeruSDKTimer : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDKTimer";

    // A callback after `time` seconds; bound to `obj` when one is given. Returns the timer's id (ids start at 1 and
    // are never reused in a run). A bound object already being destroyed makes the timer removed from the start: it
    // takes its id but never fires.
    static int Once(float time, TimerHandler methodName, platform::SceneObject* obj = nullptr);
    // Bound to an object through a handle; an object already gone makes the timer removed from the start.
    static int Once(float time, TimerHandler methodName, const platform::Ref<platform::SceneObject>& obj);
    // `repeat` callbacks (0 or less: until removed), the first after `time` seconds, then every `repeatRate`.
    static int Forever(TimerHandler methodName, float time, float repeatRate, int repeat,
                       platform::SceneObject* obj = nullptr);
    static int Forever(TimerHandler methodName, float time, float repeatRate, int repeat,
                       const platform::Ref<platform::SceneObject>& obj);
    // The timer never fires again, also one made since the last pass; an unknown id is ignored.
    static void removeTimer(int timerId);

    // The scheduler's component, when there is one.
    static PomeruSDKTimer* Instance();
    // Active timers (after a pass), by id.
    static const std::map<std::int32_t, TimerNode>& Timers() { return timers; }
    // Timers made since the last pass.
    static const std::vector<TimerNode>& PendingTimers() { return newAddTimers; }

    void onCreate() override;
    void onDestroy() override;
    // The update pass (only the first scheduler's: a second one would advance every timer twice a frame).
    void onFrame() override;

    // The pass over `delta` seconds. A callback that throws counts as fired; the pass stops there (what it threw
    // goes on to the caller) and the timers not yet visited wait for the next pass.
    void Pass(float delta);

private:
    static int make(TimerHandler callback, float time, float repeatRate, int repeat,
                    const platform::Ref<platform::SceneObject>& obj, bool bound);
    static bool boundObjectGone(const TimerNode& node);
    static void ResetStatics();
    void fired(TimerNode& node);
    void dropRemoved();

    static inline std::map<std::int32_t, TimerNode> timers;
    static inline std::vector<TimerNode> newAddTimers;
    static inline std::int32_t autoIncId = 1;
    static inline platform::Ref<PomeruSDKTimer> instance;

    // Nodes to drop at the end of the pass; kept from pass to pass.
    std::vector<std::int32_t> removeTimers;
};

} // namespace pomeru
