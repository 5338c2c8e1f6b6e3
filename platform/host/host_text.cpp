#include "platform/host/host_text.hpp"

#include <nlohmann/json.hpp>

#include <spdlog/fmt/fmt.h>

namespace platform {

std::string describeHostText(std::string_view text) {
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) return fmt::format("unparsable, {} bytes", text.size());
    auto field = [&](const char* name) -> std::string {
        auto it = parsed.find(name);
        if (it == parsed.end() || !it->is_number_integer()) return "-";
        return std::to_string(it->get<long long>());
    };
    return fmt::format("code {}, flag {}, action_id {}", field("code"), field("flag"), field("action_id"));
}

} // namespace platform
