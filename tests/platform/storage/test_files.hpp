// Temporary folders, file access and a direct database connection for the storage tests.
#pragma once

#include "platform/core/log.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform::test {

namespace fs = std::filesystem;

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "zintar-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline fs::path withSuffix(fs::path file, std::string_view suffix) {
    file += suffix;
    return file;
}

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Permission bits, or nothing when the file is missing.
inline std::optional<unsigned> fileMode(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info.st_mode & 0777;
}

inline bool loggedError(std::string_view needle) {
    for (const log::Line& line : log::recent(64)) {
        if (line.level == log::Level::Error && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}

inline bool loggedAt(log::Level level, std::string_view needle) {
    for (const log::Line& line : log::recent(64)) {
        if (line.level == level && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}
inline bool loggedInfo(std::string_view needle) {
    return loggedAt(log::Level::Info, needle);
}
inline bool loggedWarning(std::string_view needle) {
    return loggedAt(log::Level::Warning, needle);
}

// Runs `check` in a child process that file permissions apply to (as root, the child becomes nobody; `folder` and
// what is in it are given to nobody first). True when `check` returned true; its reasons go to standard error.
inline bool runWithoutPrivileges(const fs::path& folder, const std::function<bool()>& check) {
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        if (::chown(folder.c_str(), kNobody, kNobody) != 0) return false;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
        }
    }
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A check for runWithoutPrivileges: false, with the reason on standard error, when `ok` is false.
inline bool expectThat(bool ok, std::string_view what) {
    if (!ok) std::fprintf(stderr, "check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    return ok;
}

// A second connection to a store file, as another process would have.
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The first column of the first row as text, or the error message.
    std::string scalar(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            result = text ? text : "NULL";
        } else {
            result = rc == SQLITE_DONE ? "no rows" : sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace platform::test
