/*
 * Drives tweens and sequences along a timeline of one delay followed by loops. advance() passes a
 * top-level node's total time to goTo(), which captures start values once, fires events and has
 * locate() pick the loop and offset to render. A value node turns these into an eased value for
 * its setter; a sequence turns them into a position and calls goTo() on the children it crosses.
 * User code run on the way may kill a node or a sequence around it, hence the running() checks. A
 * complete() or restart() from inside the update waits in a pending flag.
 */
#include "platform/tween/node.hpp"

#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace platform::detail {
namespace {

// A frame longer than this many loops of a sequence skips the loops in between (and their callbacks).
constexpr int kMaxLoopsPerFrame = 16;
// Caps the loop index so its conversion to int cannot overflow and one can still be added to it.
constexpr double kMaxLoopIndex = 1 << 30;

float distanceOf(float a, float b) {
    return std::fabs(b - a);
}
float distanceOf(Vec2 a, Vec2 b) {
    return Vec2::distance(a, b);
}
float distanceOf(Vec3 a, Vec3 b) {
    return Vec3::distance(a, b);
}
float distanceOf(Color a, Color b) {
    const Color d = b - a;
    return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}

// Where a child's playhead goes when its sequence is at `position`. At or past the child's end it gets its exact
// span: the float layout may round below the span, and the child would then never reach its end.
double localTime(const SequenceNode::Entry& entry, float position) {
    if (position >= entry.start + entry.span) return entry.node->span();
    return std::max(0.0, static_cast<double>(position) - entry.start);
}

// The same turn in [-180, 180) degrees.
float shortestTurn(float degrees) {
    return wrapDegrees(degrees + 180.0f) - 180.0f;
}

} // namespace

// ---- TweenNode ----

void TweenNode::advance(float dt) {
    if (!alive() || paused || parent) return;
    busy = true;
    elapsed += dt;
    goTo(elapsed, 0, true);
    busy = false;
    // Completion comes first: restart() clears pendingComplete, so the other order would lose the
    // on-complete event when both were asked for in one update.
    if (pendingComplete) complete();
    if (pendingRestart != 0) restart(pendingRestart == 2);
}

void TweenNode::restart(bool play) {
    if (killed) return;
    if (parent) {
        log::warn("tween{}: a tween inside a sequence restarts with its sequence; ignored", label());
        return;
    }
    if (busy) {
        pendingRestart = play ? 2 : 1;
        return;
    }
    pendingRestart = 0;
    pendingComplete = false;
    // Cleared before rewind(), which writes start values back just for a node that is alive.
    done = false;
    if (expired()) {
        killed = true;
        return;
    }
    // Puts the start values back (a node that never ran has none to put back) and forgets the playhead.
    rewind(0);
    elapsed = 0.0;
    paused = !play;
}

void TweenNode::complete() {
    if (!alive()) return;
    if (parent) {
        log::warn("tween{}: a tween inside a sequence completes with its sequence; ignored", label());
        return;
    }
    if (busy) {
        pendingComplete = true;
        return;
    }
    busy = true;
    pendingComplete = false;
    if (!captured) {
        // Start it first: the end of a relative or speed-based tween depends on its start.
        elapsed = std::max(elapsed, static_cast<double>(delay));
        goTo(elapsed, 0, true);
    }
    // Endless loops get an end at the close of the current loop. With delay 1, duration 2 and time
    // 6, locate(5) gives loop 2, so loops becomes 3 and span() 7. The count stays finite after a
    // later restart.
    if (alive() && loops < 0) loops = locate(std::max(time - delay, 0.0)).loop + 1;
    if (alive()) {
        elapsed = span();
        goTo(elapsed, 0, true);
    }
    busy = false;
    pendingComplete = false;
}

bool TweenNode::running() const {
    if (!alive()) return false;
    for (const TweenNode* p = parent; p; p = p->parent)
        if (!p->alive()) return false;
    return true;
}

bool TweenNode::canRetime(std::string_view what) const {
    if (parent) {
        log::warn("tween{}: {} cannot change once the tween is in a sequence; ignored", label(), what);
        return false;
    }
    // A node waiting in its delay already counts as run, because goTo() sets time before it looks
    // at the delay.
    if (time >= 0.0) {
        log::warn("tween{}: {} cannot change once the tween has run; ignored", label(), what);
        return false;
    }
    return true;
}

double TweenNode::span() const {
    // Tested before endless loops, so a zero-length tween ends right after its delay whatever its
    // loop count.
    if (duration <= 0.0f) return delay;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

// An incremental tween of 3 loops, in loop 1 of parent cycle 2, is offset by 2 * 3 + 1 = 7
// changes. A yoyo with an even loop count returns to its start and adds nothing per parent cycle;
// an odd count adds one.
int TweenNode::cycleOf(int loop, int parentCycle) const {
    int passes = 1; // net changes one whole play adds
    if (loopType == LoopType::Incremental)
        passes = std::max(loops, 1);
    else if (loopType == LoopType::Yoyo)
        passes = std::max(loops, 1) % 2;
    return parentCycle * passes + (loopType == LoopType::Incremental ? loop : 0);
}

TweenNode::Spot TweenNode::locate(double local) {
    if (duration <= 0.0f) return {std::max(loops - 1, 0), 0.0f};
    const double length = duration;
    // The exact end belongs to the last loop: with duration 2 and 3 loops, 6 gives loop 2 at time
    // 2, not loop 3 at time 0.
    if (loops >= 0 && local >= length * loops) return {loops - 1, duration};
    // Most frames stay inside the loop of the previous frame: skip the division.
    if (local >= located_.start && local < located_.start + length && located_.length == length)
        return {located_.loop, static_cast<float>(local - located_.start)};
    const double index = std::min(std::floor(local / length), kMaxLoopIndex);
    const auto loop = static_cast<int>(index);
    const double start = index * length;
    located_ = {start, length, loop};
    // Rounding in the division can put start just past local, and a capped index can leave local
    // far beyond it; the clamp keeps both inside the loop.
    return {loop, static_cast<float>(std::clamp(local - start, 0.0, length))};
}

// Finds crossings by comparing the previous playhead with t, so a jump over several points still
// fires their events. With events false, values move without callbacks.
void TweenNode::goTo(double t, int cycle, bool events) {
    if (expired()) {
        killed = true;
        return;
    }
    const double prev = time;
    time = t;
    if (t < delay) {
        // Moved back into the delay (a yoyo parent): show the start.
        if (captured && prev >= delay) render(0, 0.0f, cycle, events);
        return;
    }
    if (!captured) {
        captured = true;
        capture();
        if (!running()) return;
    }
    // An unplaced playhead is -1, so on-start fires even with a delay of 0.
    if (events && prev < delay) {
        fire(onStart, "on-start");
        if (!running()) return;
    }
    const Spot spot = locate(t - delay);
    render(spot.loop, spot.time, cycle, events);
    if (!running()) return;
    if (events) {
        fire(onUpdate, "on-update");
        if (!running()) return;
    }
    // Read this late because capture() may have turned a speed into a duration. Testing prev as
    // well keeps a node resting at its end from completing twice.
    const double end = span();
    if (prev < end && t >= end) {
        // A child is not marked done, because its sequence may loop or play it backwards later.
        if (!parent) done = true;
        if (events) fire(onComplete, "on-complete");
    }
}

void TweenNode::fire(const std::function<void()>& callback, std::string_view what) {
    if (!callback) return;
    if (expired()) {
        killed = true;
        return;
    }
    guarded(callback, what);
}

std::string TweenNode::label() const {
    return id.empty() ? std::string() : " '" + id + "'";
}

void TweenNode::logThrow(std::string_view what, std::string_view error) {
    if (threwBefore_) return;
    threwBefore_ = true;
    log::error("tween{}: {} threw: {} (later errors of this tween are not logged)", label(), what, error);
}

// ---- ValueNode ----

template <TweenValue T>
ValueNode<T>::ValueNode(Getter<T> getter_, Setter<T> setter_, T endValue_, float seconds, bool shortestAngles_)
    : TweenNode(Ease::OutQuad), setter(std::move(setter_)), getter(std::move(getter_)), endValue(endValue_),
      shortestAngles(shortestAngles_) {
    duration = seconds;
}

// An explicit start value wins over the getter. With neither, or when the getter throws, the node
// is killed and goTo() stops before rendering.
template <TweenValue T> void ValueNode<T>::capture() {
    if (fromValue) {
        start_ = *fromValue;
    } else if (!getter) {
        log::error("tween{}: no getter and no start value; stopped", label());
        killed = true;
        return;
    } else if (!guarded([this] { start_ = getter(); }, "getter")) {
        killed = true;
        return;
    }

    end_ = relative ? start_ + endValue : endValue;
    if constexpr (std::same_as<T, float>) {
        // From 350 to 10 the turn is 20, so the end is 370 and values may leave the 0 to 360
        // range.
        if (shortestAngles && !relative) end_ = start_ + shortestTurn(endValue - start_);
    } else if constexpr (std::same_as<T, Vec3>) {
        if (shortestAngles && !relative) {
            const Vec3 turn = endValue - start_;
            end_ = start_ + Vec3{shortestTurn(turn.x), shortestTurn(turn.y), shortestTurn(turn.z)};
        }
    }
    change_ = end_ - start_;

    // Until here duration holds the speed: distance 10 at speed 4 gives 2.5 seconds. A child skips
    // this and uses duration as seconds, because its sequence has already laid out its span.
    if (speedBased && !parent) {
        const float speed = duration;
        if (speed > 0.0f) {
            duration = distanceOf(start_, end_) / speed;
        } else {
            log::warn("tween{}: speed {} is not positive; the tween ends at once", label(), speed);
            duration = 0.0f;
        }
    }
}

template <TweenValue T> void ValueNode<T>::render(int loop, float loopTime, int cycle, bool) {
    float u = duration > 0.0f ? loopTime / duration : 1.0f;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) u = 1.0f - u;
    const float eased = evaluateEase(ease, u);
    // Exact ends use the stored values rather than start plus change, which may round. Otherwise,
    // with start 10, change 5, offset 2 and eased 0.5, the value is 22.5.
    const int offset = cycleOf(loop, cycle);
    if (offset == 0 && eased == 1.0f)
        apply(end_);
    else if (offset == 0 && eased == 0.0f)
        apply(start_);
    else
        apply(start_ + change_ * (static_cast<float>(offset) + eased));
}

template <TweenValue T> void ValueNode<T>::rewind(int cycle) {
    if (time >= 0.0 && captured && alive()) {
        const int offset = cycleOf(0, cycle);
        apply(offset == 0 ? start_ : start_ + change_ * static_cast<float>(offset));
    }
    resetTimeline();
}

// The setter may write through a pointer into the target, so expiry is checked first. A throwing
// setter kills the node, whereas a throwing callback lets it go on.
template <TweenValue T> void ValueNode<T>::apply(const T& value) {
    if (expired()) {
        killed = true;
        return;
    }
    if (!guarded([&] { setter(value); }, "setter")) killed = true;
}

template class ValueNode<float>;
template class ValueNode<Vec2>;
template class ValueNode<Vec3>;
template class ValueNode<Color>;

// ---- SequenceNode ----

bool SequenceNode::editable(std::string_view what) const {
    if (!alive()) return false;
    if (parent) {
        log::warn("sequence{}: cannot {} once it is inside another sequence; ignored", label(), what);
        return false;
    }
    if (time >= 0.0) {
        log::warn("sequence{}: cannot {} once it has started; ignored", label(), what);
        return false;
    }
    return true;
}

bool SequenceNode::add(float at, const std::shared_ptr<TweenNode>& node, std::string_view what) {
    if (!editable(what)) return false;
    const char* problem = nullptr;
    if (!node || !node->alive())
        problem = "the tween has ended";
    else if (node.get() == this)
        problem = "a sequence cannot contain itself";
    else if (node->parent)
        problem = "the tween is already in a sequence";
    else if (node->time >= 0.0)
        problem = "the tween has already run";
    if (problem) {
        log::warn("sequence{}: cannot {}: {}; ignored", label(), what, problem);
        return false;
    }
    // An endless child would have an infinite span, and the sequence could not place its own end.
    if (node->loops < 0) {
        log::warn("sequence{}: endless loops inside a sequence play once", label());
        node->loops = 1;
    }
    // From here on the child ignores advance(), restart() and complete(), and removable() lets its
    // manager drop it; the entry's shared pointer keeps it in memory.
    node->parent = this;
    at = std::max(at, 0.0f);
    const auto span = static_cast<float>(node->span());
    const auto it = std::upper_bound(entries.begin(), entries.end(), at,
                                     [](float value, const Entry& entry) { return value < entry.start; });
    entries.insert(it, Entry{at, span, node, {}});
    duration = std::max(duration, at + span);
    return true;
}

void SequenceNode::addCallback(float at, std::function<void()> callback) {
    at = std::max(at, 0.0f);
    const auto it = std::upper_bound(entries.begin(), entries.end(), at,
                                     [](float value, const Entry& entry) { return value < entry.start; });
    entries.insert(it, Entry{at, 0.0f, nullptr, std::move(callback)});
    duration = std::max(duration, at);
}

void SequenceNode::shift(float seconds) {
    for (Entry& entry : entries) entry.start += seconds;
    lastAppend += seconds;
    duration += seconds;
}

float SequenceNode::positionFor(int loop, float loopTime) const {
    if (duration <= 0.0f) return 0.0f;
    const bool back = backwards(loop);
    if (ease == Ease::Linear) return back ? duration - loopTime : loopTime;
    float u = loopTime / duration;
    if (back) u = 1.0f - u;
    // Overshooting eases would run children past their ends; hold them at the sequence ends instead.
    return std::clamp(duration * evaluateEase(ease, u), 0.0f, duration);
}

void SequenceNode::render(int loop, float loopTime, int cycle, bool events) {
    int crossed = 0;
    while (loop_ < loop) {
        const float end = backwards(loop_) ? 0.0f : duration;
        move(position_, end, cycleOf(loop_, cycle), events);
        if (!running()) return;
        // With a restarting sequence, going from loop 0 to loop 100 plays out loops 0 to 15, then
        // jumps straight to 100.
        loop_ = ++crossed < kMaxLoopsPerFrame ? loop_ + 1 : loop;
        switch (loopType) {
        case LoopType::Yoyo: position_ = end; break;
        case LoopType::Restart:
            // Start values return and playheads reset; position -1 lets entries at 0 be crossed
            // again.
            rewindChildren(cycleOf(loop_, cycle));
            position_ = -1.0f;
            break;
        case LoopType::Incremental:
            // Values are left alone here: the next cycleOf() offset continues from where this loop
            // ended.
            for (Entry& entry : entries)
                if (entry.node) entry.node->resetTimeline();
            position_ = -1.0f;
            break;
        }
    }
    while (loop_ > loop) {
        // Only a yoyo parent plays a looping sequence backwards across its loops.
        const float begin = backwards(loop_) ? duration : 0.0f;
        move(position_, begin, cycleOf(loop_, cycle), events);
        if (!running()) return;
        --loop_;
        if (loopType == LoopType::Yoyo) {
            position_ = begin;
        } else {
            // The earlier loop was left at its end, so the children are put there without events
            // before being played backwards from it.
            move(-1.0f, duration, cycleOf(loop_, cycle), false);
            position_ = duration;
        }
    }
    const float target = positionFor(loop, loopTime);
    move(position_, target, cycleOf(loop, cycle), events);
    position_ = target;
}

// Forward covers positions after from, up to and including to; backward covers to, up to but not
// including from. A callback at 2 thus fires on the step 1.5 to 2 and not again on 2 to 2.5.
void SequenceNode::move(float from, float to, int childCycle, bool events) {
    // Entries do not change while the sequence plays (editable() refuses), so indices stay valid.
    if (to >= from) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& entry = entries[i];
            if (entry.node) {
                // A child skipped whole still gets its end: for a child from 1 to 2, a step from
                // 0.5 to 3 sends it to its full span.
                if (entry.node->alive() && from < entry.start + entry.span && to >= entry.start)
                    entry.node->goTo(localTime(entry, to), childCycle, events);
            } else if (events && from < entry.start && entry.start <= to) {
                fire(entry.callback, "sequence callback");
            }
            if (!running()) return;
        }
    } else {
        // Reverse order, so when two children drive the same value, the earlier one writes last
        // and its state remains.
        for (std::size_t i = entries.size(); i-- > 0;) {
            Entry& entry = entries[i];
            if (entry.node) {
                if (entry.node->alive() && to < entry.start + entry.span && from > entry.start)
                    entry.node->goTo(localTime(entry, to), childCycle, events);
            } else if (events && to <= entry.start && entry.start < from) {
                fire(entry.callback, "sequence callback");
            }
            if (!running()) return;
        }
    }
}

void SequenceNode::rewindChildren(int childCycle) {
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].node && entries[i].node->alive()) entries[i].node->rewind(childCycle);
}

void SequenceNode::rewind(int cycle) {
    if (time >= 0.0) rewindChildren(cycleOf(0, cycle));
    resetTimeline();
}

// Reaches nested sequences through the virtual call. Captured start values survive, so children
// that have them replay without calling their getters again.
void SequenceNode::resetTimeline() {
    time = -1.0;
    loop_ = 0;
    position_ = -1.0f;
    for (Entry& entry : entries)
        if (entry.node) entry.node->resetTimeline();
}

} // namespace platform::detail
