/*
 * Drives coroutines owned by scene objects, each entry holding a chain from a root routine down to
 * its innermost child. Both start and runFrame go through step, which resumes the innermost
 * routine once its wait is over. Ending has two stages: finish marks an entry as stopped, and
 * compact later takes marked entries out and destroys their frames. runningDepth_ counts nested
 * start and runFrame calls, and compaction waits for zero, so a running routine can start or stop
 * routines, itself included.
 */
#include "platform/routine/routine_scheduler.hpp"

#include <algorithm>
#include <map>

#include "platform/core/log.hpp"

namespace platform {
namespace {

constexpr double kTimeTolerance = 1e-6;

bool ready(const Routine::promise_type& p, const GameClock& clock) {
    switch (p.wait) {
    case Routine::Wait::None: return true;
    case Routine::Wait::Child: return false;
    case Routine::Wait::Seconds:
        // Needs a later frame as well as the time: a zero-second wait begun in frame 10 ends in
        // frame 11 at the earliest. The tolerance absorbs rounding in the summed clock time.
        return clock.frameCount() > p.suspendFrame && clock.time() + kTimeTolerance >= p.wakeTime;
    case Routine::Wait::NextFrame: return clock.frameCount() > p.suspendFrame;
    case Routine::Wait::Until: return clock.frameCount() > p.suspendFrame && (!p.predicate || p.predicate());
    // Has no frame check, so a finished operation lets the routine go on at the next step, even
    // within the same frame count.
    case Routine::Wait::Operation: return p.operation.isDone();
    }
    return true;
}

// A routine that just suspended waits from now on this world's clock.
void stamp(Routine::promise_type& p, const GameClock& clock) {
    if (p.stamped) return;
    p.stamped = true;
    p.suspendFrame = clock.frameCount();
    p.wakeTime = clock.time() + static_cast<double>(p.waitSeconds);
}

void destroyChain(Routine::Handle h) {
    while (h) {
        // The child handle lives in the promise, so it is read before the frame goes.
        Routine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

} // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
    world_.addListener(*this);
    world_.setService<RoutineScheduler>(this);
    world_.setService<RoutineService>(this);
}

RoutineScheduler::~RoutineScheduler() {
    world_.removeListener(*this);
    world_.clearService<RoutineScheduler>(this);
    world_.clearService<RoutineService>(this);
    for (auto& e : entries_) destroyChain(e->root);
}

RoutineScheduler* RoutineScheduler::of(const World& world) {
    return world.service<RoutineScheduler>();
}

RoutineHandle RoutineScheduler::start(SceneObject& owner, Routine&& routine) {
    if (!routine.valid()) return {};
    if (!owner.activeInHierarchy() || owner.isDestroying()) {
        log::warn("routine not started: '{}' is hidden or being destroyed", owner.path());
        return {};
    }
    // The Ref tells whether the owner still exists; the raw address is only compared in stopAll,
    // never dereferenced.
    auto entry = std::make_unique<Entry>(Entry{nextId_++, Ref<SceneObject>(owner), &owner, routine.release()});
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++owner.routineCount_;
    RoutineHandle handle{e.id};
    ++runningDepth_;
    // The step may start further routines and grow entries_; e stays valid because entries are
    // allocated one by one.
    if (!step(e)) finish(e);
    --runningDepth_;
    return handle;
}

bool RoutineScheduler::step(Entry& e) {
    const GameClock& clock = world_.clock();
    while (!e.stopped) {
        Routine::Handle h = e.root;
        Routine::Handle parent;
        while (h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (!ready(h.promise(), clock)) return true;
        h.promise().wait = Routine::Wait::None;
        h.resume();
        // The routine, or something it called, stopped this entry during the resume; the raised
        // depth has kept its frame alive until here.
        if (e.stopped) return false;
        // A child's failure is not passed on to its parent: it ends the whole chain.
        if (auto failure = h.promise().failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& ex) {
                log::error("routine on '{}' failed: {}", e.owner ? e.owner->path() : "?", ex.what());
            } catch (...) {
                log::error("routine on '{}' failed", e.owner ? e.owner->path() : "?");
            }
            return false;
        }
        if (!h.done()) {
            // Suspended: either waiting, or it just awaited a child, which runs at once.
            if (h.promise().wait == Routine::Wait::Child) continue;
            stamp(h.promise(), clock);
            return true;
        }
        if (!parent) return false;
        // The child ended: its parent goes on in the same frame.
        h.destroy();
        // Cleared so that neither the walk above nor destroyChain reaches the destroyed frame.
        parent.promise().child = {};
        parent.promise().wait = Routine::Wait::None;
    }
    return false;
}

void RoutineScheduler::finish(Entry& e) {
    // Makes a second call harmless, so the owner's count drops once per entry.
    if (e.stopped) return;
    e.stopped = true;
    if (SceneObject* owner = e.owner.get()) --owner->routineCount_;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id) finish(*e);
    }
    if (runningDepth_ == 0) compact();
}

void RoutineScheduler::stopAll(SceneObject& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_) {
        if (e->ownerAddress == &owner && !e->stopped) finish(*e);
    }
    if (runningDepth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [handle](const auto& e) { return e->id == handle.id && !e->stopped; });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::runFrame() {
    ++runningDepth_;
    // Routines started during this pass already ran their first step.
    std::size_t count = entries_.size();
    // Goes by index, since push_back may move the array; nothing is removed while the depth is
    // above zero.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!e.owner || !e.owner->activeInHierarchy() || e.owner->isDestroying()) {
            finish(e);
            continue;
        }
        if (!step(e)) finish(e);
    }
    --runningDepth_;
    if (runningDepth_ == 0) compact();
}

void RoutineScheduler::compact() {
    // Frames are destroyed only here, never while one of them is running.
    std::vector<std::unique_ptr<Entry>> ended;
    // A stable partition keeps the remaining routines in start order.
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
    std::move(it, entries_.end(), std::back_inserter(ended));
    entries_.erase(it, entries_.end());
    // Runs after entries_ is whole again, because destructors of a frame's locals may call back
    // into the scheduler.
    for (auto& e : ended) destroyChain(e->root);
}

} // namespace platform
