// Key-value store kept in an SQLite database file, one transaction per frame.
#pragma once

#include "platform/storage/key_value_store.hpp"

#include <filesystem>
#include <memory>

namespace platform {

// Why a store could not be opened.
enum class StoreOpenError { None, InUse, Unusable };

// Reads are served from memory; commit() writes the keys changed since the last commit in one transaction, so a
// crash loses at most the frame in progress. The file and its companions are private to the owner. A damaged file
// is moved aside to "<name>.corrupt-<unix seconds>" and a fresh store begins. One store at a time uses a file: a
// kernel lock on "<name>.lock", held for the store's life and dropped with the process however it ends, refuses a
// second one in this or another process. When a commit fails (the file busy, a disk full, a companion file that
// cannot be written) the store logs once, keeps serving what the game set and tries again at growing intervals,
// opening the files afresh where the connection itself cannot write; only the keys changed since the last commit
// that succeeded are written then, never the whole memory view. A file in a folder that cannot be written is read
// as it stands and changes stay in memory, after one warning.
class SqliteStore final : public KeyValueStore {
public:
    // Null, with an error logged and `error` (when given) set, when the file cannot be opened or created at all,
    // or another store holds it.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file, StoreOpenError* error = nullptr);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasKey(std::string_view key) const override;
    bool hasValue(std::string_view key, StoredType type) const override;
    void deleteKey(std::string_view key) override;
    void deleteValue(std::string_view key, StoredType type) override;
    void deleteAll() override;
    void commit() override;

    // Opened for reading only: changes are kept in memory and never reach the file.
    bool readOnly() const;

private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace platform
