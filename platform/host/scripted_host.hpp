#pragma once
// A host for tests: answers programmed per method, texts sent on demand or after a delay, every call recorded.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/native_host.hpp"

namespace platform {

// A text the host sends some frames after a call, made from the call's arguments.
struct ScriptedReply {
    std::string objectName = kDefaultReceiverObjectName;
    std::function<std::string(const std::vector<HostValue>& args)> text;
    // Frames after the call's frame; 0 and 1 both mean the next frame (never inside the call).
    int delayFrames = 0;
};

struct ScriptedAnswer {
    // What the call returns; a void call ignores it, a call of another result kind fails.
    HostValue value = std::string();
    // Makes the call fail with `error`, as for a method the host does not have.
    bool fails = false;
    std::string error;
    std::optional<ScriptedReply> reply;
    // When set, makes the answer from the call's arguments instead of `value` (per-key configuration values).
    std::function<HostValue(const std::vector<HostValue>& args)> compute;
};

class ScriptedHost final : public NativeHost {
public:
    HostCallResult call(std::string_view method, std::vector<HostValue> args, HostKind resultKind) override;
    void update(std::int64_t frame, float unscaledDelta) override;
    std::vector<HostCallRecord> journal() const override { return calls_; }

    // Programs a method; methods not programmed fail as missing.
    ScriptedHost& on(std::string method, ScriptedAnswer answer);
    ScriptedHost& returns(std::string method, HostValue value);
    ScriptedHost& fails(std::string method, std::string error);
    // A method whose answer depends on its arguments (a configuration getter answering per key).
    ScriptedHost& computes(std::string method, std::function<HostValue(const std::vector<HostValue>&)> answer);
    // A void method that answers with a text after `delayFrames` frames.
    ScriptedHost& replies(std::string method, std::function<std::string(const std::vector<HostValue>&)> text,
                          int delayFrames = 0, std::string objectName = kDefaultReceiverObjectName);

    // Sends any text (malformed, unsolicited) to the named object, arriving `delayFrames` frames from now.
    void sendLater(std::string objectName, std::string text, int delayFrames = 0);

    // Every call, answered or failed, oldest first.
    const std::vector<HostCallRecord>& calls() const { return calls_; }
    std::size_t callCount(std::string_view method) const;
    std::size_t pendingReplies() const { return pending_.size(); }

private:
    struct Pending {
        std::int64_t dueFrame;
        std::string objectName;
        std::string text;
    };
    std::map<std::string, ScriptedAnswer, std::less<>> answers_;
    std::vector<HostCallRecord> calls_;
    std::vector<Pending> pending_;
    std::int64_t frame_ = 0;
};

} // namespace platform
