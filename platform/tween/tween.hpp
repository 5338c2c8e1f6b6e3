// Handles to configure and control tweens and sequences; they turn into no-ops once the tween is gone.
#pragma once

#include "platform/core/math.hpp"
#include "platform/tween/ease.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <string>

namespace platform {

namespace detail {
class TweenNode;
}

class TweenManager;
class Sequence;

enum class LoopType {
    Restart,     // every loop plays from the start again
    Yoyo,        // odd loops play backwards
    Incremental, // every loop continues from where the previous one ended
};

// The value types a tween can animate.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;

template <TweenValue T> using Getter = std::function<T()>;
template <TweenValue T> using Setter = std::function<void(T)>;

// What every handle can do. An empty or stale handle ignores every call.
class TweenHandle {
public:
    TweenHandle() = default;

    // Stops the tween; with `complete`, first jumps it to its end and fires on-complete.
    void kill(bool complete = false) const;
    // Jumps to the end (of the current loop for endless ones), fires on-complete and ends the tween.
    void complete() const { kill(true); }
    void pause() const;
    void play() const;
    // Back to its start values (as read when it first started) and playing from the start again, delay included;
    // on-start fires again. A tween that has ended restarts only when it was kept (autoKill(false)). Inside a
    // sequence a tween restarts with its sequence only (ignored with a warning).
    void restart() const;
    // Back to its start values and paused there; play() or restart() plays it from the start.
    void rewind() const;
    // Not yet ended nor killed (a paused tween is active).
    bool isActive() const;
    bool isPlaying() const;

protected:
    explicit TweenHandle(std::weak_ptr<detail::TweenNode> node) : node_(std::move(node)) {}

    void setEase(Ease ease) const;
    void setDelay(float seconds) const;
    void setLoops(int count, LoopType type) const;
    void setOnStart(std::function<void()> callback) const;
    void setOnUpdate(std::function<void()> callback) const;
    void setOnComplete(std::function<void()> callback) const;
    void setId(std::string id) const;
    void setTarget(const void* target) const;
    void setLifetime(std::weak_ptr<const void> lifetime) const;
    void setAutoKill(bool autoKill) const;

    std::weak_ptr<detail::TweenNode> node_;

    friend class Sequence;
};

// Fluent settings shared by all handles; each returns the handle itself so calls chain.
template <typename Self> class TweenSettings : public TweenHandle {
public:
    // Default: out-quadratic for a tween, linear over the whole for a sequence.
    Self& ease(Ease value) {
        setEase(value);
        return self();
    }
    // Seconds of game time before the tween starts (and reads its start value).
    Self& delay(float seconds) {
        setDelay(seconds);
        return self();
    }
    // `count` plays in all, -1 for endless. Inside a sequence, endless plays once.
    Self& loops(int count, LoopType type = LoopType::Restart) {
        setLoops(count, type);
        return self();
    }
    Self& onStart(std::function<void()> callback) {
        setOnStart(std::move(callback));
        return self();
    }
    // After every change of the value.
    Self& onUpdate(std::function<void()> callback) {
        setOnUpdate(std::move(callback));
        return self();
    }
    // Once, after the last loop (or when completed by a kill).
    Self& onComplete(std::function<void()> callback) {
        setOnComplete(std::move(callback));
        return self();
    }
    Self& id(std::string value) {
        setId(std::move(value));
        return self();
    }
    // Key for TweenManager::killTarget; never dereferenced.
    Self& target(const void* key) {
        setTarget(key);
        return self();
    }
    // The tween stops silently (no callbacks, no setter calls) once `life` has expired.
    Self& lifetime(std::weak_ptr<const void> life) {
        setLifetime(std::move(life));
        return self();
    }
    Self& target(const void* key, std::weak_ptr<const void> life) {
        setTarget(key);
        setLifetime(std::move(life));
        return self();
    }
    // False: the tween stays with its manager once it has ended (not active, its values at the end) so that
    // restart() or rewind() can play it again; kill() or the end of its lifetime removes it. True by default.
    Self& autoKill(bool on) {
        setAutoKill(on);
        return self();
    }

protected:
    TweenSettings() = default;
    explicit TweenSettings(std::weak_ptr<detail::TweenNode> node) : TweenHandle(std::move(node)) {}
    TweenSettings(const TweenHandle& other) : TweenHandle(other) {}

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A handle of any kind, for keeping and controlling tweens without their value type.
class Tween final : public TweenSettings<Tween> {
public:
    Tween() = default;
    Tween(const TweenHandle& other) : TweenSettings(other) {}
};

// A tween of one value read and written through a getter and a setter.
template <TweenValue T> class ValueTween final : public TweenSettings<ValueTween<T>> {
public:
    ValueTween() = default;

    // Starts from `value` instead of reading the getter.
    ValueTween& from(T value);
    // The end value is start + the given end value.
    ValueTween& relative(bool on = true);
    // The duration argument is a speed in units (degrees for angles) per second; the duration becomes
    // distance / speed when the tween starts. Inside a sequence the argument stays a duration in seconds.
    ValueTween& speedBased(bool on = true);

private:
    explicit ValueTween(std::weak_ptr<detail::TweenNode> node) : TweenSettings<ValueTween<T>>(std::move(node)) {}

    friend class TweenManager;
};

// A timeline of tweens, intervals and callbacks played as one tween. Build it completely before the next update
// (and before putting it inside another sequence); a tween added to it is driven by the sequence only.
class Sequence final : public TweenSettings<Sequence> {
public:
    Sequence() = default;

    // After everything added so far.
    Sequence& append(const TweenHandle& tween);
    // Together with the last appended (or joined) tween.
    Sequence& join(const TweenHandle& tween);
    // At `seconds` from the sequence start; the sequence grows if needed.
    Sequence& insert(float seconds, const TweenHandle& tween);
    Sequence& appendInterval(float seconds);
    // Shifts everything added so far by `seconds`.
    Sequence& prependInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float seconds, std::function<void()> callback);

    // Length of one loop in seconds (without delay), 0 for a stale handle.
    float duration() const;

private:
    explicit Sequence(std::weak_ptr<detail::TweenNode> node) : TweenSettings(std::move(node)) {}

    friend class TweenManager;
};

} // namespace platform
