// A listener of the SDK's events and frame callbacks: its owner and function identify it, so that the same pair can be
// removed again, and it is never called once an owner that is a scene object or component has gone.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/ref.hpp"

namespace pomeru {

// What a listener of payload T (void: none) is called with.
template <typename T> struct ListenerSignature { using type = void(const T&); };
template <> struct ListenerSignature<void> { using type = void(); };

template <typename T = void> class PomeruSDK_Listener {
public:
    using Function = std::function<typename ListenerSignature<T>::type>;

    // `owner`'s member function. An owner that is a scene object or component (a platform::Tracked) is watched: once
    // it is gone the listener is skipped; any other owner must remove its listeners before it goes.
    template <typename Owner, typename R, typename... A>
    static PomeruSDK_Listener of(Owner& owner, R (Owner::*method)(A...)) {
        checkArguments<A...>();
        PomeruSDK_Listener listener(&owner, method);
        if constexpr (std::is_base_of_v<platform::Tracked, Owner>) {
            listener.watched_ = true;
            listener.life_ = owner.lifetime();
        }
        Owner* self = &owner;
        if constexpr (std::is_void_v<T>) {
            listener.call_ = [self, method] { (self->*method)(); };
        } else {
            listener.call_ = [self, method](const T& value) { (self->*method)(value); };
        }
        return listener;
    }

    // A free function (or a lambda without captures, converted with a leading +).
    template <typename R, typename... A> static PomeruSDK_Listener of(R (*function)(A...)) {
        checkArguments<A...>();
        PomeruSDK_Listener listener(nullptr, function);
        if constexpr (std::is_void_v<T>) {
            listener.call_ = [function] { function(); };
        } else {
            listener.call_ = [function](const T& value) { function(value); };
        }
        return listener;
    }

    // The same owner and the same function.
    bool sameAs(const PomeruSDK_Listener& other) const {
        return owner_ == other.owner_ && *kind_ == *other.kind_ && key_ == other.key_;
    }
    // False once a watched owner has gone.
    bool alive() const { return !watched_ || !life_.expired(); }
    const Function& function() const { return call_; }

private:
    static constexpr std::size_t kKeySize = 32;

    template <typename... A> static constexpr void checkArguments() {
        if constexpr (std::is_void_v<T>) {
            static_assert(sizeof...(A) == 0, "a listener of an event without payload takes no argument");
        } else {
            static_assert(sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, T> && ...),
                          "a listener of a payload event takes one argument of the payload type");
        }
    }

    template <typename F> PomeruSDK_Listener(const void* owner, F function) : owner_(owner), kind_(&typeid(F)) {
        static_assert(sizeof(F) <= kKeySize);
        std::memcpy(key_.data(), &function, sizeof(F));
    }

    const void* owner_ = nullptr;
    const std::type_info* kind_ = nullptr;
    std::array<unsigned char, kKeySize> key_{};
    bool watched_ = false;
    std::weak_ptr<const void> life_;
    Function call_;
};

} // namespace pomeru
