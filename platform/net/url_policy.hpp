#pragma once
// Which URLs the game may fetch: http(s) only, and plain http only to this machine.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why `url` may not be fetched, or std::nullopt when it may. Parsed by libcurl's own URL parser.
std::optional<std::string> urlRefusal(std::string_view url);

// 127.0.0.0/8, ::1 (with or without brackets) or "localhost", in any case.
bool isLoopbackHost(std::string_view host);

} // namespace platform
