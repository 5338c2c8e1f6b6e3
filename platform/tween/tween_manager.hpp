// Creates, owns and advances the tweens and sequences of a game, by game time.
#pragma once

#include "platform/tween/tween.hpp"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

namespace detail {
// The value type a getter yields; any arithmetic type counts as float.
template <typename G> using GetterResult = std::remove_cvref_t<std::invoke_result_t<G&>>;
template <typename G>
using GetterValue = std::conditional_t<std::is_arithmetic_v<GetterResult<G>>, float, GetterResult<G>>;
} // namespace detail

// Every tween created here is advanced by update(), starting with the first update after its creation (one
// created inside a callback waits for the next frame). A tween added to a sequence is driven by that sequence
// only. Kills act on top-level tweens and sequences; a tween inside a sequence lives and dies with it.
//
//   manager.to([t] { return t->position(); }, [t](Vec3 p) { t->setPosition(p); }, end, 0.5f)
//       .ease(Ease::InQuad).delay(0.1f).target(object, object->lifetime()).onComplete(done);
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // Tweens the value from its current value (read when the tween starts, after its delay) to `end` over
    // `duration` seconds, out-quadratic unless set otherwise.
    template <typename G, typename S, typename T = detail::GetterValue<G>>
    requires TweenValue<T> && std::invocable<S&, T> ValueTween<T> to(G getter, S setter, std::type_identity_t<T> end,
                                                                     float duration) {
        return make<T>(Getter<T>(std::move(getter)), Setter<T>(std::move(setter)), end, duration, false);
    }

    // Like to() for Euler angles in degrees: each axis turns the short way (at most 180°) to `end`, whatever
    // range the getter reports. A relative one turns by exactly the given angles.
    template <typename G, typename S, typename T = detail::GetterValue<G>>
    requires(std::same_as<T, float> || std::same_as<T, Vec3>) &&
        std::invocable<S&, T> ValueTween<T> toAngles(G getter, S setter, std::type_identity_t<T> end, float duration) {
        return make<T>(Getter<T>(std::move(getter)), Setter<T>(std::move(setter)), end, duration, true);
    }

    Sequence sequence();
    // Calls `callback` after `seconds` of game time.
    Tween delayedCall(float seconds, std::function<void()> callback);

    // Advances every active tween by `dt` seconds of game time.
    void update(float dt);

    // Each returns how many tweens it stopped. With `complete`, they jump to their ends and fire on-complete.
    std::size_t kill(std::string_view id, bool complete = false);
    std::size_t killTarget(const void* target, bool complete = false);
    std::size_t killAll(bool complete = false);

    // Top-level tweens and sequences that have not ended (paused ones included).
    std::size_t activeCount() const;

private:
    template <TweenValue T>
    ValueTween<T> make(Getter<T> getter, Setter<T> setter, T end, float duration, bool shortestAngles);
    template <typename Match> std::size_t killWhere(Match match, bool complete);

    std::vector<std::shared_ptr<detail::TweenNode>> nodes_;
    bool updating_ = false;
};

} // namespace platform
