/*
 * Picks three integers out of a host's JSON text; each may be missing on its own, so {} gives an
 * answer with three empty fields, while [1] gives no answer.
 */
#include "platform/host/host_message.hpp"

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

} // namespace platform
