#include "platform/storage/sqlite_store.hpp"

#include "platform/core/log.hpp"
#include "platform/core/private_files.hpp"
#include "platform/storage/value_table.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The type column of a row; the numbers are part of the file format.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

constexpr int kBusyTimeoutMs = 100;
// After repeated write failures the commit is retried every 2, 4, ... commits, at most this far apart.
constexpr unsigned kMaxRetryGap = 512;
constexpr int kMaxAsideNames = 1000;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kv ("
                                     "key TEXT NOT NULL, type INTEGER NOT NULL, value, "
                                     "PRIMARY KEY (key, type)) WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

enum class OpenResult { Ok, Damaged, Failed };

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Strips group and other permissions from an existing regular file.
void restrictToOwner(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) == 0) return;
    if (::chmod(file.c_str(), info.st_mode & 0700) != 0) {
        log::warn("storage: could not make {} private: {}", file.string(), std::strerror(errno));
    }
}

// Creates the missing folders above `file`, private to the owner.
bool createParentFolders(const fs::path& file) {
    std::string error;
    if (createPrivateFolders(file.parent_path(), &error)) return true;
    log::error("storage: cannot create folder {}", error);
    return false;
}

// Creates the database file with owner-only permissions so SQLite gives its -wal and -shm files the same mode.
bool createPrivateFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // Exactly 0600, whatever the umask took away.
        ::fchmod(fd, 0600);
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) {
        restrictToOwner(file);
        return true;
    }
    log::error("storage: cannot create {}: {}", file.string(), std::strerror(errno));
    return false;
}

// Renames `from` to `to` unless `to` exists; rename(2) alone would replace it.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::exists(to, error)) return false;
    fs::rename(from, to, error);
    if (error) log::error("storage: cannot move {} to {}: {}", from.string(), to.string(), error.message());
    return !error;
}

// Keeps a damaged database (and its write-ahead log, which belongs to it) beside the new one.
bool moveAside(const fs::path& file) {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = file.filename().string() + ".corrupt-" + std::to_string(seconds);
    std::error_code error;
    fs::path target = file.parent_path() / base;
    for (int n = 2; fs::exists(target, error) || fs::exists(withSuffix(target, "-wal"), error); ++n) {
        if (n > kMaxAsideNames) {
            log::error("storage: no free name to move {} aside", file.string());
            return false;
        }
        target = file.parent_path() / (base + "-" + std::to_string(n));
    }
    fs::path wal = withSuffix(file, "-wal");
    if (fs::exists(wal, error) && !renameWithoutReplacing(wal, withSuffix(target, "-wal"))) return false;
    if (!renameWithoutReplacing(file, target)) return false;
    // The shared-memory index is rebuilt from the log and holds no data of its own.
    fs::remove(withSuffix(file, "-shm"), error);
    log::warn("storage: moved the damaged store to {}; starting a fresh one", target.string());
    return true;
}

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    // A null pointer would bind SQL NULL, so an empty key needs a real one.
    sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Errors after which the connection itself cannot write (a read-only or missing -shm file, a file replaced under
// it): a fresh connection may, once the cause is gone.
bool needsReopen(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           primary == SQLITE_PERM;
}

// Holds an exclusive lock on the store's lock file for as long as it lives; the kernel drops it when the process
// ends, however it ends, so a kill never leaves a lock behind.
class FolderLock {
public:
    enum class Result { Locked, Taken, Unlockable };

    Result take(const fs::path& lockFile) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A folder that cannot be written still lets an existing lock file be locked.
        if (fd_ < 0) fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return Result::Unlockable;
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Locked;
        const int error = errno;
        release();
        return error == EWOULDBLOCK ? Result::Taken : Result::Unlockable;
    }

    ~FolderLock() { release(); }

private:
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

} // namespace

struct SqliteStore::Impl {
    fs::path path;
    ValueTable values;
    FolderLock lock;
    // Declared after the lock and before the statements: closed before the lock is released, after they are
    // finalised.
    Database db;
    Statement begin, commit, rollback, upsert, deleteKey, deleteAll;

    // What the file lacks: the keys changed since the last commit that reached it, and whether everything was
    // deleted before them. A commit writes these and nothing else, so values another program put in the file
    // meanwhile stay.
    std::set<std::string, std::less<>> changed;
    bool clearAll = false;
    // The file could only be opened for reading: changes stay in memory.
    bool readOnly = false;
    bool failing = false;
    bool reopenPending = false;
    // Why the last step of opening failed, and whether it was that the file can only be read.
    std::string failure;
    bool fileReadOnly = false;
    unsigned failures = 0;
    unsigned retryGap = 0;

    explicit Impl(fs::path file) : path(std::move(file)) {}

    std::string message() const { return db ? sqlite3_errmsg(db.get()) : "out of memory"; }

    // Opens the connection; `readOnlyOpen` reads the file as it is, without its log or locks, where the folder
    // cannot take the companion files.
    int connect(bool readOnlyOpen) {
        statementsReset();
        sqlite3* raw = nullptr;
        int rc = SQLITE_OK;
        if (readOnlyOpen) {
            char* uri = sqlite3_mprintf("file:%q?immutable=1", path.c_str());
            rc = sqlite3_open_v2(uri, &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            sqlite3_free(uri);
        } else {
            rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        }
        db.reset(raw); // a handle comes back even when opening fails
        if (rc == SQLITE_OK) sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        return rc;
    }

    void statementsReset() {
        for (Statement* s : {&begin, &commit, &rollback, &upsert, &deleteKey, &deleteAll}) s->reset();
    }

    OpenResult open() {
        if (connect(false) != SQLITE_OK) {
            log::error("storage: cannot open {}: {}", path.string(), message());
            return OpenResult::Failed;
        }
        // Closing would fold the write-ahead log into a file that may be damaged; leave both as found until the
        // store has loaded.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        OpenResult result = quickCheck();
        if (result == OpenResult::Ok) result = setUp();
        if (result == OpenResult::Failed && (fileReadOnly || needsReopen(sqlite3_extended_errcode(db.get())))) {
            return openReadOnly() ? OpenResult::Ok : OpenResult::Failed;
        }
        if (result == OpenResult::Ok) result = load();
        if (result == OpenResult::Failed) log::error("storage: cannot open {}: {}", path.string(), failure);
        if (result == OpenResult::Ok) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return result;
    }

    // The folder will not take the log and index files, or the file is read-only: the values are read from the
    // file as it stands.
    bool openReadOnly() {
        const std::string why = failure;
        if (connect(true) != SQLITE_OK || quickCheck() != OpenResult::Ok || load() != OpenResult::Ok) {
            log::error("storage: cannot open {}: {}; not even for reading: {}", path.string(), why, failure);
            values.clear();
            return false;
        }
        readOnly = true;
        log::warn("storage: {} cannot be written ({}): the saved values are read, but progress is not saved",
                  path.string(), why);
        return true;
    }

    // Journal mode, schema and statements of a connection that writes.
    OpenResult setUp() {
        std::optional<std::string> mode = pragmaText("PRAGMA journal_mode=WAL");
        if (!mode) return failedSetup("journal mode");
        if (*mode != "wal") log::warn("storage: {} runs in {} journal mode, not wal", path.string(), *mode);
        // FULL keeps committed frames across power loss too, not only across a crash of the game.
        if (sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failedSetup("schema");
        }
        // A file the connection can only read would fail every commit.
        if (sqlite3_db_readonly(db.get(), "main") == 1) {
            failure = "the file is read-only";
            fileReadOnly = true;
            return OpenResult::Failed;
        }
        restrictToOwner(withSuffix(path, "-wal"));
        restrictToOwner(withSuffix(path, "-shm"));

        if (!prepare(begin, "BEGIN IMMEDIATE") || !prepare(commit, "COMMIT") || !prepare(rollback, "ROLLBACK") ||
            !prepare(upsert, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)") ||
            !prepare(deleteKey, "DELETE FROM kv WHERE key = ?1") || !prepare(deleteAll, "DELETE FROM kv")) {
            return failedSetup("statements");
        }
        return OpenResult::Ok;
    }

    // Damage is reported at once; other failures are kept in `failure` for whoever decides what follows.
    OpenResult failedSetup(std::string_view what) {
        int rc = sqlite3_errcode(db.get());
        if (isDamage(rc)) {
            log::error("storage: {} is damaged: {}", path.string(), message());
            return OpenResult::Damaged;
        }
        failure = fmt::format("{} failed: {}", what, message());
        return OpenResult::Failed;
    }

    // Tells a healthy database from one that is damaged or not a database at all.
    OpenResult quickCheck() {
        Statement check;
        if (!prepare(check, "PRAGMA quick_check")) return failedSetup("integrity check");
        int rc = sqlite3_step(check.get());
        if (rc == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (text && std::string_view(text) == "ok") return OpenResult::Ok;
            log::error("storage: {} is damaged: {}", path.string(), text ? text : "no check result");
            return OpenResult::Damaged;
        }
        return failedSetup("integrity check");
    }

    std::optional<std::string> pragmaText(const char* sql) {
        Statement statement;
        if (!prepare(statement, sql) || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        return std::string(text ? text : "");
    }

    bool prepare(Statement& statement, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        return rc == SQLITE_OK && raw;
    }

    OpenResult load() {
        Statement select;
        if (!prepare(select, "SELECT key, type, value FROM kv")) return failedSetup("load");
        int rc;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            int type = sqlite3_column_int(row, 1);
            if (type == static_cast<int>(ValueType::Int)) {
                sqlite3_int64 value = sqlite3_column_int64(row, 2);
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                    log::warn("storage: ignoring out-of-range integer under \"{}\" in {}", key, path.string());
                    continue;
                }
                values.slot(key).intValue = static_cast<int>(value);
            } else if (type == static_cast<int>(ValueType::Float)) {
                // SQLite stores NaN as NULL.
                values.slot(key).floatValue = sqlite3_column_type(row, 2) == SQLITE_NULL
                                                  ? std::numeric_limits<float>::quiet_NaN()
                                                  : static_cast<float>(sqlite3_column_double(row, 2));
            } else if (type == static_cast<int>(ValueType::String)) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                values.slot(key).stringValue =
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
            } else {
                log::warn("storage: ignoring value of unknown type {} under \"{}\" in {}", type, key, path.string());
            }
        }
        if (rc != SQLITE_DONE) {
            values.clear();
            return failedSetup("load");
        }
        return OpenResult::Ok;
    }

    // Steps a statement that returns no rows and makes it ready for reuse.
    bool run(sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    }

    void rollbackIfOpen() {
        if (db && rollback && sqlite3_get_autocommit(db.get()) == 0) run(rollback.get());
    }

    bool writeValue(std::string_view key, ValueType type, const StoredValues& stored) {
        sqlite3_stmt* statement = upsert.get();
        bindKey(statement, key);
        sqlite3_bind_int(statement, 2, static_cast<int>(type));
        switch (type) {
        case ValueType::Int: sqlite3_bind_int(statement, 3, *stored.intValue); break;
        case ValueType::Float: sqlite3_bind_double(statement, 3, *stored.floatValue); break;
        case ValueType::String: {
            const std::string& text = *stored.stringValue;
            sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
        return run(statement);
    }

    // Writes each changed key as memory holds it, in one transaction.
    bool writeChanges() {
        if (!begin || !run(begin.get())) return false;
        if (clearAll && !run(deleteAll.get())) return false;
        for (const std::string& key : changed) {
            bindKey(deleteKey.get(), key);
            if (!run(deleteKey.get())) return false;
            const StoredValues* stored = values.find(key);
            if (!stored) continue;
            if (stored->intValue && !writeValue(key, ValueType::Int, *stored)) return false;
            if (stored->floatValue && !writeValue(key, ValueType::Float, *stored)) return false;
            if (stored->stringValue && !writeValue(key, ValueType::String, *stored)) return false;
        }
        return run(commit.get());
    }

    // A fresh connection to the same file, for a store whose connection stopped being able to write.
    bool reconnect() {
        fileReadOnly = false;
        if (connect(false) != SQLITE_OK) return false;
        return setUp() == OpenResult::Ok;
    }

    void changedKey(std::string_view key) {
        if (!changed.contains(key)) changed.emplace(key);
    }

    void endFrame(bool force) {
        if (readOnly || (changed.empty() && !clearAll)) return;
        if (!force && retryGap > 0) {
            --retryGap;
            return;
        }
        bool written = false;
        int code = SQLITE_OK;
        std::string why;
        if (!reopenPending || reconnect()) {
            written = writeChanges();
            if (!written) {
                code = sqlite3_extended_errcode(db.get());
                why = message();
            }
        } else {
            code = db ? sqlite3_extended_errcode(db.get()) : SQLITE_NOMEM;
            why = failure.empty() ? message() : failure;
        }
        if (written) {
            changed.clear();
            clearAll = false;
            failures = 0;
            retryGap = 0;
            reopenPending = false;
            if (failing)
                log::info("storage: writes to {} work again; every change since has been saved", path.string());
            failing = false;
            return;
        }
        rollbackIfOpen();
        // A connection that cannot write stays so: the next try opens the files again.
        reopenPending = reopenPending || needsReopen(code);
        failures = std::min(failures + 1, 9u);
        retryGap = std::min(kMaxRetryGap, 1u << failures);
        if (failing) return; // one line per run of failures, not one per frame
        failing = true;
        log::error("storage: cannot write {}: {}; keeping the values in memory and trying again", path.string(), why);
    }
};

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteStore::~SqliteStore() {
    impl_->endFrame(true);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file, StoreOpenError* error) {
    auto failed = [error](StoreOpenError why) {
        if (error) *error = why;
        return nullptr;
    };
    if (error) *error = StoreOpenError::None;
    if (!createParentFolders(file)) return failed(StoreOpenError::Unusable);
    // One retry: a damaged file is moved aside and the second attempt starts from an empty file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto impl = std::make_unique<Impl>(file);
        if (impl->lock.take(withSuffix(file, ".lock")) == FolderLock::Result::Taken) {
            log::error("storage: {} is in use by another instance of the game: close it first",
                       file.parent_path().string());
            return failed(StoreOpenError::InUse);
        }
        if (!createPrivateFile(file)) return failed(StoreOpenError::Unusable);
        OpenResult result = impl->open();
        if (result == OpenResult::Ok) return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
        impl.reset(); // close before moving the file
        if (result == OpenResult::Failed || !moveAside(file)) return failed(StoreOpenError::Unusable);
    }
    log::error("storage: {} is unusable even after starting fresh", file.string());
    return failed(StoreOpenError::Unusable);
}

bool SqliteStore::readOnly() const {
    return impl_->readOnly;
}

int SqliteStore::getInt(std::string_view key, int fallback) const {
    return impl_->values.getInt(key, fallback);
}

float SqliteStore::getFloat(std::string_view key, float fallback) const {
    return impl_->values.getFloat(key, fallback);
}

std::string SqliteStore::getString(std::string_view key, std::string_view fallback) const {
    return impl_->values.getString(key, fallback);
}

void SqliteStore::setInt(std::string_view key, int value) {
    impl_->values.slot(key).intValue = value;
    impl_->changedKey(key);
}

void SqliteStore::setFloat(std::string_view key, float value) {
    impl_->values.slot(key).floatValue = value;
    impl_->changedKey(key);
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    impl_->values.slot(key).stringValue = std::string(value);
    impl_->changedKey(key);
}

bool SqliteStore::hasKey(std::string_view key) const {
    return impl_->values.find(key) != nullptr;
}

bool SqliteStore::hasValue(std::string_view key, StoredType type) const {
    return impl_->values.has(key, type);
}

void SqliteStore::deleteKey(std::string_view key) {
    impl_->values.erase(key);
    impl_->changedKey(key);
}

void SqliteStore::deleteValue(std::string_view key, StoredType type) {
    impl_->values.eraseValue(key, type);
    impl_->changedKey(key);
}

void SqliteStore::deleteAll() {
    impl_->values.clear();
    impl_->changed.clear();
    impl_->clearAll = true;
}

void SqliteStore::commit() {
    impl_->endFrame(false);
}

} // namespace platform
