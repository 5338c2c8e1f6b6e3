// Folders and files that hold the player's data: private to their owner whatever the umask.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Creates `folder` and the missing folders above it, each with mode 0700 (set after creation, so that no umask
// widens or narrows it); folders that exist are left as they are. False, with `error` saying which folder and why,
// when one cannot be made.
bool createPrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

} // namespace platform
