#pragma once
// Values passed to and returned by the native host application: string, int, bool or float.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class HostKind { String, Int, Bool, Float, Void };

using HostValue = std::variant<std::string, int, bool, float>;

// The kind a value holds (never Void).
HostKind kindOf(const HostValue& value);
std::string_view kindName(HostKind kind);
// For logs: strings quoted, numbers and booleans as written.
std::string describeValue(const HostValue& value);
nlohmann::json toJson(const HostValue& value);

// A value read as another kind, the way the host treats "1", 1 and true alike; nullopt when it does not read as one.
// Text: numbers as written, booleans as "1"/"0". Int: whole-number text, booleans as 1/0, floats rounded.
// Bool: "1"/"true"/"0"/"false"/"" or a number (non-zero is true).
std::optional<std::string> asText(const HostValue& value);
std::optional<int> asInt(const HostValue& value);
std::optional<bool> asBool(const HostValue& value);

struct HostCallResult {
    bool ok = false;
    // The answer of a successful call; an empty string for a void call.
    HostValue value;
    std::string error;
};

// One call made to the host, as kept by a host's journal.
struct HostCallRecord {
    std::string method;
    std::vector<HostValue> args;
    std::int64_t frame = 0;
};

nlohmann::json toJson(const HostCallRecord& record);

} // namespace platform
