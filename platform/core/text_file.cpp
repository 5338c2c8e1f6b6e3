/*
 * Copies a file's bytes into a string, in binary mode so that line endings stay unchanged.
 */
#include "platform/core/text_file.hpp"

#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::string> readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace platform
