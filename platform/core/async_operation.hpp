// A handle on work that finishes later (a background load), shared by whoever waits for it.
#pragma once

#include <memory>

namespace platform {

class AsyncOperation {
public:
    AsyncOperation() : state_(std::make_shared<State>()) {}

    bool isDone() const { return state_->done; }
    // Done, but without a result (the caller's callback is not called).
    bool failed() const { return state_->failed; }
    float progress() const { return state_->progress; }

    void setProgress(float progress) { state_->progress = progress; }
    void finish(bool succeeded) {
        state_->done = true;
        state_->failed = !succeeded;
        state_->progress = 1.0f;
    }

private:
    struct State {
        bool done = false;
        bool failed = false;
        float progress = 0.0f;
    };
    std::shared_ptr<State> state_;
};

} // namespace platform
