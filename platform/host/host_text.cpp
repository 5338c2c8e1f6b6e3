#include "platform/host/host_text.hpp"

#include <spdlog/fmt/fmt.h>

#include <optional>

#include "platform/host/host_message.hpp"

namespace platform {

std::string describeHostText(std::string_view text) {
    // Read within the limits of short messages: a log line costs no more than the text's size says.
    const std::optional<HostAnswer> answer = parseHostAnswer(text);
    if (!answer) return fmt::format("unparsable, {} bytes", text.size());
    auto field = [](const std::optional<int>& value) { return value ? std::to_string(*value) : std::string("-"); };
    return fmt::format("code {}, flag {}, action_id {}", field(answer->code), field(answer->flag),
                       field(answer->actionId));
}

} // namespace platform
