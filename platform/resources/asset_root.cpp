/*
 * Reads resources from a plain folder and decides whether a path really lies within a folder.
 * FolderRoot first looks for a regular file, then has staysInside() resolve links, and reads the
 * bytes only after both succeed. Lookup problems become a status, not an exception.
 */
#include "platform/resources/asset_root.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace platform {
namespace {

class FolderRoot final : public AssetRoot {
public:
    explicit FolderRoot(std::filesystem::path folder) : folder_(std::move(folder)) {}

    Read read(const std::string& relative) const override {
        Read result;
        auto found = file(relative);
        result.status = statusOf(relative, found);
        if (result.status != Status::Found) return result;
        result.name = found->string();
        auto bytes = readTextFile(*found);
        if (!bytes) {
            log::error("resource '{}' cannot be read", result.name);
            result.status = Status::Refused;
            return result;
        }
        result.bytes = std::move(*bytes);
        return result;
    }

    Status probe(const std::string& relative) const override { return statusOf(relative, file(relative)); }

    std::optional<std::filesystem::path> file(const std::string& relative) const override {
        std::error_code ec;
        std::filesystem::path candidate = folder_ / relative;
        // Follows links, and with the error code a failed lookup counts as no file instead of
        // throwing. Link targets are not checked here: Resources::locate() calls this after
        // probe() has returned Found.
        if (!std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
        return candidate;
    }

    const std::filesystem::path& location() const override { return folder_; }

private:
    Status statusOf(const std::string& relative, const std::optional<std::filesystem::path>& found) const {
        if (!found) return Status::Missing;
        if (!staysInside(folder_, *found)) {
            log::error("resource '{}' refused: it resolves outside the asset folders", relative);
            return Status::Refused;
        }
        return Status::Found;
    }

    std::filesystem::path folder_;
};

} // namespace

// Compares whole path components, not characters: "/a/assets2/x" is not inside "/a/assets", as the
// second component already differs. A path that cannot be resolved counts as outside; the folder
// itself counts as inside.
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& inner) {
    std::error_code ec;
    auto real = std::filesystem::weakly_canonical(inner, ec);
    if (ec) return false;
    auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    // A trailing slash gives the path an empty last component, which would match nothing in
    // `real`.
    if (base.filename().empty()) base = base.parent_path(); // "assets/" as much as "assets"
    auto [baseEnd, unused] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    (void)unused;
    return baseEnd == base.end();
}

std::unique_ptr<AssetRoot> openFolderRoot(std::filesystem::path folder) {
    return std::make_unique<FolderRoot>(std::move(folder));
}

} // namespace platform
