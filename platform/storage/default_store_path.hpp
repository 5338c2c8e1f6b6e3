// Where the game keeps its persistent data on this machine.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::string_view kStoreFileName = "store.db";

// $XDG_DATA_HOME/zintar, else $HOME/.local/share/zintar (a relative XDG_DATA_HOME is ignored, as XDG asks).
std::filesystem::path defaultDataDir();
// The key-value store file inside defaultDataDir().
std::filesystem::path defaultStorePath();

} // namespace platform
