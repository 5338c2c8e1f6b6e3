// Weak handles to scene objects and components that read as empty once their target is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// Base of everything a Ref can point at: owns the anchor whose lifetime the Refs watch.
class Tracked {
public:
    Tracked() : anchor_(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    // Expires when the object is destroyed; tweens and timers hold it to stop with their target.
    std::weak_ptr<const void> lifetime() const { return anchor_; }

private:
    std::shared_ptr<char> anchor_;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) life_ = target->lifetime();
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return life_.expired(); }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

} // namespace platform
