#pragma once
// The native host application as the game calls it: static methods by name with typed arguments and results.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_message.hpp"
#include "platform/host/host_value.hpp"

namespace platform {

// The host class whose static methods the game calls.
inline constexpr std::string_view kHostClassName = "com.util.JsUtil";

// A typed answer of a host call; `value` is the type's default when the call failed.
template <typename T> struct HostResult {
    bool ok = false;
    T value{};
    std::string error;

    explicit operator bool() const { return ok; }
    T valueOr(T fallback) const { return ok ? value : fallback; }
};

class NativeHost {
public:
    virtual ~NativeHost() = default;

    // Calls a static method of the host class. A method that does not exist, or exists with other argument or
    // result kinds, fails (ok false and an error) without logging; the typed wrappers below log.
    virtual HostCallResult call(std::string_view method, std::vector<HostValue> args, HostKind resultKind) = 0;

    // Once a frame on the frame thread, before the host's texts are delivered.
    virtual void update(std::int64_t frame, float unscaledDelta) {
        (void)frame;
        (void)unscaledDelta;
    }
    // The calls this host keeps a record of, oldest first.
    virtual std::vector<HostCallRecord> journal() const { return {}; }

    // Where the host's asynchronous answers go; none means they are dropped with a warning.
    void connect(HostMessageSink* sink) { sink_ = sink; }

    HostResult<std::string> callString(std::string_view method, std::vector<HostValue> args = {});
    HostResult<int> callInt(std::string_view method, std::vector<HostValue> args = {});
    HostResult<bool> callBool(std::string_view method, std::vector<HostValue> args = {});
    HostResult<float> callFloat(std::string_view method, std::vector<HostValue> args = {});
    HostCallResult callVoid(std::string_view method, std::vector<HostValue> args = {});

protected:
    // Sends a text to ReceiverResult on the named object (delivered on the frame thread).
    void send(std::string objectName, std::string message);

private:
    template <typename T> HostResult<T> callTyped(std::string_view method, std::vector<HostValue> args, HostKind kind);
    // The call behind every wrapper: logs failures and answers of the wrong kind, never throws.
    HostCallResult checkedCall(std::string_view method, std::vector<HostValue> args, HostKind kind);

    HostMessageSink* sink_ = nullptr;
};

// What a host says for a method it does not have.
std::string missingMethodError(std::string_view method);
// Whether `args` have exactly the kinds in `expected`.
bool argumentsMatch(const std::vector<HostValue>& args, const std::vector<HostKind>& expected);
// "(int, int)" for logs and errors.
std::string describeKinds(const std::vector<HostKind>& kinds);

} // namespace platform
