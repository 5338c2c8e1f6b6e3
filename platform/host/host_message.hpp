#pragma once
// How texts from the host application reach the game: a sink that queues them and the receiving component side.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What matters of a host's answer ({"code":2200,"flag":1,"action_id":-1}): fields that are absent or no integer
// within int's range stay empty.
struct HostAnswer {
    std::optional<int> code;
    std::optional<int> flag;
    std::optional<int> actionId;
};

// std::nullopt when the text is not a JSON object within the limits of short messages (1 MB, 32 levels).
std::optional<HostAnswer> parseHostAnswer(std::string_view text);

// The object the game creates to receive the host's answers (adverts, payments).
// The object that receives the host's texts unless the project names another.
inline constexpr const char* kDefaultReceiverObjectName = "HostReceiver";

// Implemented by a component that takes the host's texts; the first such component of the named object gets them.
class HostMessageReceiver {
public:
    virtual ~HostMessageReceiver() = default;
    virtual void ReceiverResult(const std::string& message) = 0;
};

// Takes texts for a named object; they are delivered later on the frame thread. May be called from any thread.
class HostMessageSink {
public:
    virtual ~HostMessageSink() = default;
    virtual void post(std::string objectName, std::string message) = 0;
};

} // namespace platform
