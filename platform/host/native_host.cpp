#include "platform/host/native_host.hpp"

#include <exception>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/host/host_message.hpp"
#include "platform/host/host_text.hpp"

namespace platform {

std::string missingMethodError(std::string_view method) {
    return fmt::format("{} has no method '{}'", kHostClassName, method);
}

bool argumentsMatch(const std::vector<HostValue>& args, const std::vector<HostKind>& expected) {
    if (args.size() != expected.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (kindOf(args[i]) != expected[i]) return false;
    }
    return true;
}

std::string describeKinds(const std::vector<HostKind>& kinds) {
    std::string text = "(";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) text += ", ";
        text += kindName(kinds[i]);
    }
    return text + ")";
}

HostCallResult NativeHost::checkedCall(std::string_view method, std::vector<HostValue> args, HostKind kind) {
    HostCallResult result;
    try {
        result = call(method, std::move(args), kind);
    } catch (const std::exception& e) {
        result = {false, {}, e.what()};
    } catch (...) {
        result = {false, {}, "unknown exception"};
    }
    if (result.ok && kind != HostKind::Void && kindOf(result.value) != kind) {
        result = {false,
                  {},
                  fmt::format("answered a {} where a {} was expected", kindName(kindOf(result.value)), kindName(kind))};
    }
    if (!result.ok) log::warn("host call {}.{} failed: {}", kHostClassName, method, result.error);
    return result;
}

template <typename T>
HostResult<T> NativeHost::callTyped(std::string_view method, std::vector<HostValue> args, HostKind kind) {
    HostCallResult result = checkedCall(method, std::move(args), kind);
    if (!result.ok) return {false, T{}, std::move(result.error)};
    return {true, std::get<T>(result.value), {}};
}

HostResult<std::string> NativeHost::callString(std::string_view method, std::vector<HostValue> args) {
    return callTyped<std::string>(method, std::move(args), HostKind::String);
}

HostResult<int> NativeHost::callInt(std::string_view method, std::vector<HostValue> args) {
    return callTyped<int>(method, std::move(args), HostKind::Int);
}

HostResult<bool> NativeHost::callBool(std::string_view method, std::vector<HostValue> args) {
    return callTyped<bool>(method, std::move(args), HostKind::Bool);
}

HostResult<float> NativeHost::callFloat(std::string_view method, std::vector<HostValue> args) {
    return callTyped<float>(method, std::move(args), HostKind::Float);
}

HostCallResult NativeHost::callVoid(std::string_view method, std::vector<HostValue> args) {
    HostCallResult result = checkedCall(method, std::move(args), HostKind::Void);
    if (result.ok) result.value = std::string();
    return result;
}

void NativeHost::send(std::string objectName, std::string message) {
    if (!sink_) {
        log::warn("host text for '{}' dropped: the host is not connected to the game ({})", clipText(objectName),
                  describeHostText(message));
        return;
    }
    sink_->post(std::move(objectName), std::move(message));
}

} // namespace platform
