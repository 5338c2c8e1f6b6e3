// C++20 coroutine routines run on scene objects: wait for game time, the next frame, a condition or an operation.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/async_operation.hpp"
#include "platform/scene/routine_service.hpp"

namespace platform {

class Routine {
public:
    enum class Wait { None, Seconds, NextFrame, Until, Operation, Child };

    struct promise_type {
        Wait wait = Wait::None;
        // Set by the awaiter; the scheduler turns it into a wake time on its world's clock when the routine suspends.
        float waitSeconds = 0;
        // Whether the scheduler has stamped this wait with its clock yet.
        bool stamped = false;
        double wakeTime = 0;
        std::int64_t suspendFrame = 0;
        std::function<bool()> predicate;
        AsyncOperation operation;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership of the coroutine frame (to the scheduler or a parent routine).
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // `co_await child()` runs the child at once and resumes when it ends.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = Wait::Child;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = Routine::Wait::Seconds;
        p.waitSeconds = seconds;
        p.stamped = false;
    }
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::NextFrame;
        h.promise().stamped = false;
    }
    void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = Routine::Wait::Until;
        h.promise().predicate = std::move(predicate);
        h.promise().stamped = false;
    }
    void await_resume() const noexcept {}
};

struct OperationAwaiter {
    AsyncOperation operation;
    bool await_ready() const noexcept { return operation.isDone(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Operation;
        h.promise().operation = operation;
        h.promise().stamped = false;
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose game time has passed `seconds` from now (never the same frame).
inline WaitSecondsAwaiter waitSeconds(float seconds) {
    return {seconds};
}
inline NextFrameAwaiter nextFrame() {
    return {};
}
// Checked once a frame from the next frame on.
inline WaitUntilAwaiter waitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}
inline OperationAwaiter waitFor(AsyncOperation operation) {
    return {std::move(operation)};
}
inline OperationAwaiter operator co_await(AsyncOperation operation) {
    return {std::move(operation)};
}

} // namespace platform
