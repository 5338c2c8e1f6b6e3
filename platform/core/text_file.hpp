// Reads a whole file into a string.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's bytes, or std::nullopt when it cannot be opened.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

} // namespace platform
