// Timeline nodes behind the tween handles: value tweens and sequences share one playhead model.
#pragma once

#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

class SequenceNode;

// A node's own timeline is [delay][loop 0][loop 1]...; `goTo` moves its playhead anywhere on it, firing the
// events it crosses. The manager drives top-level nodes by time; a sequence drives its children by position.
class TweenNode {
public:
    explicit TweenNode(Ease defaultEase) : ease(defaultEase) {}
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;
    virtual ~TweenNode() = default;

    // One frame of game time for a top-level node.
    void advance(float dt);
    // Jumps to the end and fires on-complete; deferred until the node's own update returns when called from it.
    void complete();
    void kill() { killed = true; }
    // Back to the start values and the start of the timeline, then playing (or paused with `play` false);
    // deferred until the node's own update returns when called from it.
    void restart(bool play);

    bool alive() const { return !killed && !done; }
    // Its manager drops it at the end of the update: killed, expired, inside a sequence, or ended and not kept.
    bool removable() const { return killed || parent || expired() || (done && autoKill); }
    // Alive, and so is every sequence around it.
    bool running() const;
    bool expired() const { return hasLifetime && lifetime.expired(); }
    // Refuses (with a warning) timing changes once the node ran or sits in a sequence that laid it out.
    bool canRetime(std::string_view what) const;
    // Delay plus all loops; infinite for endless loops.
    double span() const;
    // Offset, in whole changes, that a value tween adds in loop `loop` when its parent is in cycle `parentCycle`.
    int cycleOf(int loop, int parentCycle) const;

    void goTo(double t, int cycle, bool events);
    // Back to the start values, as before the first run (start values stay captured).
    virtual void rewind(int cycle) = 0;
    // Forgets the playhead (so start events fire again) without touching values.
    virtual void resetTimeline() { time = -1.0; }

protected:
    struct Spot {
        int loop;
        float time;
    };

    // Reads start values; runs once, when the playhead first passes the delay.
    virtual void capture() = 0;
    virtual void render(int loop, float loopTime, int cycle, bool events) = 0;

    Spot locate(double local);
    // Runs a callback; an exception is logged and the tween goes on.
    void fire(const std::function<void()>& callback, std::string_view what);
    // Runs `fn`; returns false after logging what it threw.
    template <typename Fn> bool guarded(Fn&& fn, std::string_view what);
    std::string label() const;
    void logThrow(std::string_view what, std::string_view error);

private:
    // The loop found by the last locate().
    struct Located {
        double start = 0.0;
        double length = -1.0;
        int loop = 0;
    };

public:
    // Data: what a frame reads comes first, so a frame touches few cache lines.
    // State. `time` is the playhead on the node's own timeline, -1 before it was first placed.
    double elapsed = 0.0;
    double time = -1.0;
    SequenceNode* parent = nullptr;
    bool captured = false;
    bool paused = false;
    bool killed = false;
    bool done = false;
    bool busy = false;
    bool pendingComplete = false;
    // A restart asked for from inside the node's own update: 0 none, 1 paused at the start, 2 playing.
    int pendingRestart = 0;
    bool hasLifetime = false;
    // Removed from its manager once it has ended; a kept node stays, ended, for a restart.
    bool autoKill = true;

    // Settings.
    Ease ease;
    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;

private:
    Located located_;
    // A callback that throws every frame is logged once, not sixty times a second.
    bool threwBefore_ = false;

public:
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::weak_ptr<const void> lifetime;
    const void* target = nullptr;
    std::string id;
};

template <typename Fn> bool TweenNode::guarded(Fn&& fn, std::string_view what) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        logThrow(what, e.what());
    } catch (...) {
        logThrow(what, "a non-standard exception");
    }
    return false;
}

template <TweenValue T> class ValueNode final : public TweenNode {
public:
    ValueNode(Getter<T> getter, Setter<T> setter, T endValue, float seconds, bool shortestAngles);

    void rewind(int cycle) override;

    Setter<T> setter;

private:
    T start_{};
    T change_{};
    T end_{};

public:
    Getter<T> getter;
    T endValue;
    std::optional<T> fromValue;
    bool relative = false;
    bool speedBased = false;
    bool shortestAngles = false;

private:
    void capture() override;
    void render(int loop, float loopTime, int cycle, bool events) override;
    void apply(const T& value);
};

class SequenceNode final : public TweenNode {
public:
    SequenceNode() : TweenNode(Ease::Linear) {}

    // A child tween (node set) or a callback, at `start` seconds from the sequence start.
    struct Entry {
        float start = 0.0f;
        float span = 0.0f;
        std::shared_ptr<TweenNode> node;
        std::function<void()> callback;
    };

    // Refuses (with a warning) changes to the layout once the sequence ran or was nested.
    bool editable(std::string_view what) const;
    bool add(float at, const std::shared_ptr<TweenNode>& node, std::string_view what);
    void addCallback(float at, std::function<void()> callback);
    void shift(float seconds);

    void rewind(int cycle) override;
    void resetTimeline() override;

    std::vector<Entry> entries; // by start, then by insertion
    float lastAppend = 0.0f;

private:
    void capture() override {}
    void render(int loop, float loopTime, int cycle, bool events) override;

    float positionFor(int loop, float loopTime) const;
    bool backwards(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
    // Moves the children and callbacks from position `from` to `to` within one loop.
    void move(float from, float to, int childCycle, bool events);
    void rewindChildren(int childCycle);

    int loop_ = 0;
    float position_ = -1.0f; // -1: before the start of the current loop
};

} // namespace platform::detail
