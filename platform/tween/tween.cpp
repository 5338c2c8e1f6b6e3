/*
 * Forwards calls on tween and sequence handles to the nodes behind them. A handle holds only a
 * weak_ptr, so each method locks it first and does nothing when the node is gone. Simple settings
 * are written straight into node fields, while killing, completing and restarting are left to the
 * node itself. Sequence methods build a timeline by placing tweens, gaps and callbacks at times
 * taken from the sequence's duration, its lastAppend or the caller.
 */
#include "platform/tween/tween.hpp"

#include "platform/core/log.hpp"
#include "platform/tween/node.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A default-constructed weak_ptr means "no lifetime"; an expired one means "already dead".
bool isEmpty(const std::weak_ptr<const void>& w) {
    // owner_before compares control blocks: two pointers share one, or both have none, when
    // neither orders before the other. expired() could not separate the two cases, since it is
    // true for both.
    const std::weak_ptr<const void> none;
    return !w.owner_before(none) && !none.owner_before(w);
}

// NaN fails the >= test and so takes the warning path along with negative and infinite values:
// -0.5 gives 0, 0.25 passes unchanged.
float nonNegative(float seconds, std::string_view what) {
    if (seconds >= 0.0f && std::isfinite(seconds)) return seconds;
    log::warn("tween: {} of {} seconds is not valid; using 0", what, seconds);
    return 0.0f;
}

} // namespace

// ---- TweenHandle ----

void TweenHandle::kill(bool complete) const {
    const auto node = node_.lock();
    if (!node) return;
    if (complete)
        node->complete();
    else
        node->kill();
}

void TweenHandle::pause() const {
    const auto node = node_.lock();
    if (!node || !node->alive()) return;
    if (node->parent) {
        log::warn("tween: a tween inside a sequence pauses with its sequence; ignored");
        return;
    }
    node->paused = true;
}

void TweenHandle::play() const {
    // Clears this node's own flag only. A tween inside a paused sequence still counts as not
    // playing, because isPlaying() looks at the parents too.
    if (const auto node = node_.lock()) node->paused = false;
}

void TweenHandle::restart() const {
    // The flag decides what follows the reset: true plays from the start, false in rewind() leaves
    // the tween paused there.
    if (const auto node = node_.lock()) node->restart(true);
}

void TweenHandle::rewind() const {
    if (const auto node = node_.lock()) node->restart(false);
}

bool TweenHandle::isActive() const {
    const auto node = node_.lock();
    return node && node->running();
}

bool TweenHandle::isPlaying() const {
    const auto node = node_.lock();
    if (!node || !node->running()) return false;
    // Pausing a sequence sets the flag on the sequence alone, so every ancestor has to be checked;
    // one that is paused is enough to hold this tween.
    for (const detail::TweenNode* n = node.get(); n; n = n->parent)
        if (n->paused) return false;
    return true;
}

void TweenHandle::setEase(Ease ease) const {
    if (const auto node = node_.lock()) node->ease = ease;
}

void TweenHandle::setDelay(float seconds) const {
    const auto node = node_.lock();
    // canRetime() is asked first, so a refused call never reaches the range check and its warning.
    if (node && node->canRetime("delay")) node->delay = nonNegative(seconds, "a delay");
}

void TweenHandle::setLoops(int count, LoopType type) const {
    const auto node = node_.lock();
    if (!node || !node->canRetime("loops")) return;
    // Any negative count means endless and is stored as -1, and 0 is raised to one play: -5
    // becomes -1, 0 becomes 1, 3 stays 3.
    node->loops = count < 0 ? -1 : std::max(count, 1);
    node->loopType = type;
}

void TweenHandle::setOnStart(std::function<void()> callback) const {
    // Replaces the earlier callback instead of adding to it; the same holds for on-update and
    // on-complete.
    if (const auto node = node_.lock()) node->onStart = std::move(callback);
}

void TweenHandle::setOnUpdate(std::function<void()> callback) const {
    if (const auto node = node_.lock()) node->onUpdate = std::move(callback);
}

void TweenHandle::setOnComplete(std::function<void()> callback) const {
    if (const auto node = node_.lock()) node->onComplete = std::move(callback);
}

void TweenHandle::setId(std::string id) const {
    if (const auto node = node_.lock()) node->id = std::move(id);
}

void TweenHandle::setTarget(const void* target) const {
    if (const auto node = node_.lock()) node->target = target;
}

void TweenHandle::setAutoKill(bool autoKill) const {
    if (const auto node = node_.lock()) node->autoKill = autoKill;
}

void TweenHandle::setLifetime(std::weak_ptr<const void> lifetime) const {
    const auto node = node_.lock();
    if (!node) return;
    // Tested before the move below, which leaves the parameter empty. An empty pointer clears the
    // flag and so lifts an earlier lifetime, while an expired one sets it.
    node->hasLifetime = !isEmpty(lifetime);
    node->lifetime = std::move(lifetime);
}

// ---- ValueTween ----

namespace {

template <TweenValue T>
detail::ValueNode<T>* valueNode(const std::shared_ptr<detail::TweenNode>& node, std::string_view what) {
    if (!node) return nullptr;
    // The start value, relative and speed-based are refused once the node has captured its start.
    // Null is returned for this and for a stale handle, so callers need a single test.
    if (node->captured) {
        log::warn("tween: {} cannot change once the tween has started; ignored", what);
        return nullptr;
    }
    // Unchecked cast: T must be the type the node was made with. The constructor of ValueTween
    // that takes a node is private and used by TweenManager::make(), which builds both with the
    // same T.
    return static_cast<detail::ValueNode<T>*>(node.get());
}

} // namespace

template <TweenValue T> ValueTween<T>& ValueTween<T>::from(T value) {
    if (auto* node = valueNode<T>(this->node_.lock(), "the start value")) node->fromValue = value;
    return *this;
}

template <TweenValue T> ValueTween<T>& ValueTween<T>::relative(bool on) {
    if (auto* node = valueNode<T>(this->node_.lock(), "relative")) node->relative = on;
    return *this;
}

template <TweenValue T> ValueTween<T>& ValueTween<T>::speedBased(bool on) {
    if (auto* node = valueNode<T>(this->node_.lock(), "speed-based")) node->speedBased = on;
    return *this;
}

// The member templates are defined in this source file, so other files can link only against these
// instantiations. A type added to TweenValue needs a line here and one for TweenManager::make().
template class ValueTween<float>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;

// ---- Sequence ----

namespace {

// Unchecked cast, valid because a Sequence handle gets its node from TweenManager::sequence(),
// which makes a SequenceNode.
detail::SequenceNode* sequenceNode(const std::shared_ptr<detail::TweenNode>& node) {
    return static_cast<detail::SequenceNode*>(node.get());
}

} // namespace

Sequence& Sequence::append(const TweenHandle& tween) {
    const auto self = node_.lock();
    if (!self) return *this;
    auto* sequence = sequenceNode(self);
    // Read before add(), which can lengthen the sequence. Appending a 1 second tween to a 2 second
    // sequence starts it at 2, and lastAppend must become 2, not 3.
    const float at = sequence->duration;
    // Moves only when add() accepts the tween, so after a refused append join() still lines up
    // with the previous one.
    if (sequence->add(at, tween.node_.lock(), "append")) sequence->lastAppend = at;
    return *this;
}

Sequence& Sequence::join(const TweenHandle& tween) {
    if (const auto self = node_.lock()) {
        auto* sequence = sequenceNode(self);
        // lastAppend is left as it is, so several joins in a row all start together with the same
        // appended tween.
        sequence->add(sequence->lastAppend, tween.node_.lock(), "join");
    }
    return *this;
}

// Leaves lastAppend alone, so a later join() still follows the last append() and not this tween.
// An invalid time inserts at 0.
Sequence& Sequence::insert(float seconds, const TweenHandle& tween) {
    if (const auto self = node_.lock())
        sequenceNode(self)->add(nonNegative(seconds, "an insert time"), tween.node_.lock(), "insert");
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    const auto self = node_.lock();
    // A gap is nothing but extra duration, which the next append() starts after. lastAppend does
    // not move, so a join() after the gap still starts with the last appended tween.
    if (self && sequenceNode(self)->editable("append an interval"))
        sequenceNode(self)->duration += nonNegative(seconds, "an interval");
    return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
    const auto self = node_.lock();
    if (self && sequenceNode(self)->editable("prepend an interval"))
        sequenceNode(self)->shift(nonNegative(seconds, "an interval"));
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    const auto self = node_.lock();
    // Placed at the current end: with 1.5 seconds built so far the callback sits at 1.5.
    if (self && sequenceNode(self)->editable("append a callback"))
        sequenceNode(self)->addCallback(sequenceNode(self)->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> callback) {
    const auto self = node_.lock();
    if (self && sequenceNode(self)->editable("insert a callback"))
        sequenceNode(self)->addCallback(nonNegative(seconds, "an insert time"), std::move(callback));
    return *this;
}

float Sequence::duration() const {
    const auto self = node_.lock();
    return self ? self->duration : 0.0f;
}

} // namespace platform
