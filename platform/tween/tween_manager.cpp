/*
 * Creates value tweens and sequences as shared nodes in one vector, advances them by game time and
 * kills them by id, by target or all together. The handles given out only watch the nodes, so the
 * vector is what keeps a playing tween in existence. Killing goes through the node and leaves it
 * in the vector; update() does the only erasing, after its loop, which lets callbacks create or
 * kill tweens without shifting indices.
 */
#include "platform/tween/tween_manager.hpp"

#include "platform/core/log.hpp"
#include "platform/tween/node.hpp"

#include <cmath>
#include <exception>

namespace platform {

TweenManager::~TweenManager() = default;

template <TweenValue T>
ValueTween<T> TweenManager::make(Getter<T> getter, Setter<T> setter, T end, float duration, bool shortestAngles) {
    auto node =
        std::make_shared<detail::ValueNode<T>>(std::move(getter), std::move(setter), end, duration, shortestAngles);
    // Written as a negated >= so that NaN is caught too; a plain < 0 would let it through.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        log::warn("tween: duration {} is not valid; using 0", duration);
        node->duration = 0.0f;
    }
    // The node is not stored, so this function holds its only owner and the returned handle is
    // already stale: later calls on it do nothing.
    if (!node->setter) {
        log::error("tween: created without a setter; it will not play");
        node->killed = true;
        return ValueTween<T>(node);
    }
    nodes_.push_back(node);
    return ValueTween<T>(node);
}

// The header's to() and toAngles() call make() from other source files, which need these
// instantiations to link against.
template ValueTween<float> TweenManager::make<float>(Getter<float>, Setter<float>, float, float, bool);
template ValueTween<Vec2> TweenManager::make<Vec2>(Getter<Vec2>, Setter<Vec2>, Vec2, float, bool);
template ValueTween<Vec3> TweenManager::make<Vec3>(Getter<Vec3>, Setter<Vec3>, Vec3, float, bool);
template ValueTween<Color> TweenManager::make<Color>(Getter<Color>, Setter<Color>, Color, float, bool);

Sequence TweenManager::sequence() {
    auto node = std::make_shared<detail::SequenceNode>();
    nodes_.push_back(node);
    return Sequence(node);
}

Tween TweenManager::delayedCall(float seconds, std::function<void()> callback) {
    Sequence s = sequence();
    // A delayed call is a sequence of one gap and one callback, so it can be paused or killed like
    // any tween. Invalid seconds become a gap of 0.
    s.appendInterval(seconds).appendCallback(std::move(callback));
    return s;
}

void TweenManager::update(float dt) {
    // A nested update would erase nodes while the outer loop is still indexing them.
    if (updating_) {
        log::warn("tween: update called from inside a tween callback; ignored");
        return;
    }
    // An invalid step counts as 0 instead of returning, so the nodes are still visited and
    // removable ones still erased.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    updating_ = true;
    // Tweens created during this update sit past `count` and wait for the next one. Nothing is removed until
    // the loop ends, so indices stay valid while callbacks create or kill tweens.
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A callback that creates a tween may reallocate the vector. The node does not move then,
        // but a reference to the vector's element would dangle.
        detail::TweenNode* node = nodes_[i].get();
        // A throwing tween is killed and the loop goes on with the next. If the exception escaped,
        // updating_ would stay true and later updates would be ignored.
        try {
            node->advance(dt);
        } catch (const std::exception& e) {
            log::error("tween: stopped after an error: {}", e.what());
            node->busy = false;
            node->kill();
        } catch (...) {
            log::error("tween: stopped after a non-standard exception");
            node->busy = false;
            node->kill();
        }
    }
    std::erase_if(nodes_, [](const auto& node) { return node->removable(); });
    updating_ = false;
}

template <typename Match> std::size_t TweenManager::killWhere(Match match, bool complete) {
    std::size_t stopped = 0;
    // Completion callbacks may create tweens (left alone) or kill others (skipped below); see update().
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenNode* node = nodes_[i].get();
        // A tween inside a sequence is passed over even when its own id or target matches; only
        // its sequence can be killed from here.
        if (node->parent || !match(*node)) continue;
        if (!node->alive()) {
            // An ended tween kept for a restart is dropped, but it was not running.
            node->kill();
            continue;
        }
        // Counts nodes still alive at their turn. If the on-complete of one match kills a second
        // match further on, the result is 1, not 2.
        ++stopped;
        if (complete)
            node->complete();
        else
            node->kill();
    }
    return stopped;
}

std::size_t TweenManager::kill(std::string_view id, bool complete) {
    // An empty id matches nothing, instead of every node left without one.
    if (id.empty()) return 0;
    // The id is only viewed, so the caller's string must outlive the whole call, completion
    // callbacks included.
    return killWhere([id](const detail::TweenNode& node) { return node.id == id; }, complete);
}

std::size_t TweenManager::killTarget(const void* target, bool complete) {
    // Null is refused so that it cannot sweep up nodes whose target is null.
    if (!target) return 0;
    return killWhere([target](const detail::TweenNode& node) { return node.target == target; }, complete);
}

std::size_t TweenManager::killAll(bool complete) {
    return killWhere([](const detail::TweenNode&) { return true; }, complete);
}

std::size_t TweenManager::activeCount() const {
    std::size_t count = 0;
    // Tweens added to a sequence stay in nodes_ with their parent set; the sequence counts for
    // them.
    for (const auto& node : nodes_)
        if (node->alive() && !node->parent) ++count;
    return count;
}

} // namespace platform
