// The places resource files are read from: asset folders and the folders or archives of mounted bundles.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One folder or archive; `relative` is always a resource path already checked by Resources::isSafePath.
class AssetRoot {
public:
    virtual ~AssetRoot() = default;

    enum class Status {
        Found,
        Missing,
        Refused, // present but not to be read (a link out of the folder, an entry too large): an error was logged
    };
    struct Read {
        Status status = Status::Missing;
        std::string bytes;
        // The file for messages: its path, or "archive.zip:entry".
        std::string name;
    };

    virtual Read read(const std::string& relative) const = 0;
    virtual Status probe(const std::string& relative) const = 0;
    // The file on disk, for folders only (an archive's entries have none).
    virtual std::optional<std::filesystem::path> file(const std::string& /*relative*/) const { return std::nullopt; }
    // The folder or archive, for messages.
    virtual const std::filesystem::path& location() const = 0;
};

// Files below a folder; a file whose real path leaves the folder (through a link) is refused.
std::unique_ptr<AssetRoot> openFolderRoot(std::filesystem::path folder);
// The entries of a zip archive, kept open until the root goes; nullptr after an error line naming the file.
std::unique_ptr<AssetRoot> openArchiveRoot(const std::filesystem::path& archive);

// Whether the real path of `inner` lies inside the real path of `folder` (links resolved).
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& inner);

} // namespace platform
