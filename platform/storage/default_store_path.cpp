/*
 * Chooses the data folder by trying the XDG variable, then the home folder, then a folder relative
 * to the working directory. It only composes paths and creates nothing on disk.
 */
#include "platform/storage/default_store_path.hpp"

#include "platform/core/log.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr std::string_view kAppFolder = "zintar";

// An unset variable and an empty one both give an empty path, which callers treat as not set.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path homeDir() {
    std::filesystem::path home = environmentPath("HOME");
    if (!home.empty()) return home;
    // Services and some launchers run without HOME; the account database still knows it.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir) {
        return account->pw_dir;
    }
    return {};
}

} // namespace

std::filesystem::path defaultDataDir() {
    std::filesystem::path xdg = environmentPath("XDG_DATA_HOME");
    // An empty path is not absolute, so an unset variable falls through to the home folder too.
    if (xdg.is_absolute()) return xdg / kAppFolder;
    std::filesystem::path home = homeDir();
    if (!home.empty()) return home / ".local" / "share" / kAppFolder;
    log::warn("storage: no home folder known; keeping data in ./{}", kAppFolder);
    return std::filesystem::path(kAppFolder);
}

std::filesystem::path defaultStorePath() {
    return defaultDataDir() / kStoreFileName;
}

} // namespace platform
