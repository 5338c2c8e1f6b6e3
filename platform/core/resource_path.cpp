/*
 * Judges a resource path from its text alone, without asking the disk whether anything exists
 * there.
 */
#include "platform/core/resource_path.hpp"

#include <filesystem>
#include <string>

namespace platform {

bool isSafeResourcePath(std::string_view resourcePath) {
    if (resourcePath.empty() || resourcePath.front() == '/' || resourcePath.find('\\') != std::string_view::npos ||
        resourcePath.find('\0') != std::string_view::npos) {
        return false;
    }
    std::filesystem::path p{std::string(resourcePath)};
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole components, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

} // namespace platform
