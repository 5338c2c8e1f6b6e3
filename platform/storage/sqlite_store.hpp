// Key-value store kept in an SQLite database file, one transaction per frame.
#pragma once

#include "platform/storage/key_value_store.hpp"

#include <filesystem>
#include <memory>

namespace platform {

// Reads are served from memory; writes go to the database inside a transaction that begins at the first write of a
// frame and ends at commit(), so a crash loses at most the frame in progress. The file and its companions are
// private to the owner. A damaged file is moved aside to "<name>.corrupt-<unix seconds>" and a fresh store begins.
// When writes fail the store logs, keeps serving what the game set and rewrites the file once writing works again.
class SqliteStore final : public KeyValueStore {
public:
    // Null, with an error logged, when the file cannot be opened or created at all.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file);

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

private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace platform
