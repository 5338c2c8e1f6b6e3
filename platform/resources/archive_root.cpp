// Bundles packed as zip archives, read with libzip.
#include "platform/resources/asset_root.hpp"

#include <zip.h>

#include "platform/core/log.hpp"

namespace platform {
namespace {

// Larger entries are refused before any memory is taken (a damaged or hostile archive may claim anything).
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;

struct ArchiveCloser {
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Serves one zip archive that stays open for the object's lifetime. read() and probe() both go
// through find(), so they agree on what is missing or refused.
class ArchiveRoot final : public AssetRoot {
public:
    ArchiveRoot(std::filesystem::path file, zip_t* archive) : file_(std::move(file)), archive_(archive) {}

    Read read(const std::string& relative) const override {
        Read result;
        zip_stat_t stat;
        result.status = find(relative, stat);
        if (result.status != Status::Found) return result;
        result.name = file_.string() + ":" + relative;
        // Opened by the index find() got, so the entry read is the one whose size was checked.
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive_.get(), stat.index, 0));
        if (!entry) {
            log::error("resource '{}' cannot be read: {}", result.name, zip_strerror(archive_.get()));
            result.status = Status::Refused;
            return result;
        }
        // The size is the one the archive claims; find() has already limited it, so this
        // allocation stays at 268435456 bytes or less.
        result.bytes.resize(static_cast<std::size_t>(stat.size));
        zip_int64_t got = zip_fread(entry.get(), result.bytes.data(), stat.size);
        // zip_fread gives -1 on error and may return fewer bytes than asked. A partial entry is
        // dropped whole; an empty entry reads 0 of 0 and counts as found.
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            log::error("resource '{}' cannot be read: {}", result.name, zip_file_strerror(entry.get()));
            result.bytes.clear();
            result.status = Status::Refused;
        }
        return result;
    }

    Status probe(const std::string& relative) const override {
        zip_stat_t stat;
        return find(relative, stat);
    }

    const std::filesystem::path& location() const override { return file_; }

private:
    // Fills `stat` only on the way to Found: for Missing it is left untouched, so callers must
    // look at the status first.
    Status find(const std::string& relative, zip_stat_t& stat) const {
        // Entry names match exactly; folders are entries ending in '/', and are not files.
        zip_int64_t index = zip_name_locate(archive_.get(), relative.c_str(), 0);
        if (index < 0) return Status::Missing;
        zip_stat_init(&stat);
        // libzip marks which fields it could fill in; read() needs both the size and the index, so
        // an entry lacking either is refused.
        if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_INDEX)) {
            log::error("resource '{}:{}' cannot be read: {}", file_.string(), relative, zip_strerror(archive_.get()));
            return Status::Refused;
        }
        if (stat.size > kMaxEntryBytes) {
            log::error("resource '{}:{}' refused: {} bytes (at most {})", file_.string(), relative, stat.size,
                       kMaxEntryBytes);
            return Status::Refused;
        }
        return Status::Found;
    }

    std::filesystem::path file_;
    std::unique_ptr<zip_t, ArchiveCloser> archive_;
};

} // namespace

std::unique_ptr<AssetRoot> openArchiveRoot(const std::filesystem::path& archive) {
    int code = 0;
    zip_t* opened = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    // Without an archive handle there is only the numeric code, which has to be wrapped in a
    // zip_error_t to get a message. The message belongs to that object, so it is logged before
    // zip_error_fini.
    if (!opened) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        log::error("archive '{}' cannot be opened: {}", archive.string(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    // The new root takes over the handle and closes it when destroyed.
    return std::make_unique<ArchiveRoot>(archive, opened);
}

} // namespace platform
