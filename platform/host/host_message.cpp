#include "platform/host/host_message.hpp"

#include <spdlog/fmt/fmt.h>

#include "platform/core/json_input.hpp"

namespace platform {
namespace {

std::optional<int> intField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : jsonToInt(*it);
}

} // namespace

std::optional<HostAnswer> parseHostAnswer(std::string_view text) {
    JsonParse parse = parseJson(text, kMessageJsonLimits);
    if (!parse || !parse.value.is_object()) return std::nullopt;
    return HostAnswer{intField(parse.value, "code"), intField(parse.value, "flag"), intField(parse.value, "action_id")};
}

std::string describeHostText(std::string_view text) {
    std::optional<HostAnswer> answer = parseHostAnswer(text);
    if (!answer) return fmt::format("unparsable, {} bytes", text.size());
    std::string out;
    auto add = [&out](const char* name, const std::optional<int>& value) {
        if (!value) return;
        if (!out.empty()) out += ", ";
        out += fmt::format("{} {}", name, *value);
    };
    add("code", answer->code);
    add("flag", answer->flag);
    add("action_id", answer->actionId);
    return out.empty() ? fmt::format("no code, flag or action_id, {} bytes", text.size()) : out;
}

} // namespace platform
