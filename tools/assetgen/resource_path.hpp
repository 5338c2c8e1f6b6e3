// Checks the resource paths that data files name as outputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::assetgen {

// Why `path` cannot name an output below the generated folder ("Zintar/Sound/shoot": relative, no "..",
// no extension since the generator adds it), or std::nullopt when it can.
std::optional<std::string> resourcePathProblem(std::string_view path);

} // namespace platform::assetgen
