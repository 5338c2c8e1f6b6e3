/*
 * Creates a chain of folders from the top down, after walking up from the wanted one to find which
 * are missing.
 */
#include "platform/core/private_files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace platform {

bool createPrivateFolders(const std::filesystem::path& folder, std::string* error) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (std::filesystem::path f = folder; !f.empty() && !std::filesystem::exists(f, ec); f = f.parent_path()) {
        missing.push_back(f);
        // The root is its own parent, so the walk would never end.
        if (f == f.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            // Made by someone else since the check: keep it, mode included.
            if (errno == EEXIST) continue;
            if (error) *error = it->string() + ": " + std::strerror(errno);
            return false;
        }
        ::chmod(it->c_str(), 0700);
    }
    return true;
}

} // namespace platform
