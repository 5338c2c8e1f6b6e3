// Loads text and JSON by resource path from the asset folders, at once or in the background.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/async_operation.hpp"

namespace platform {

class Resources {
public:
    // Folders searched in order: an artist's file in an earlier folder wins over a generated one in a later folder.
    explicit Resources(std::vector<std::filesystem::path> roots);

    // The file for "Zintar/Data/gameConfig" (trying the given extensions), or std::nullopt.
    // A path that would leave the asset folders ("..", absolute) is refused with an error.
    std::optional<std::filesystem::path> locate(std::string_view resourcePath,
                                                std::initializer_list<std::string_view> extensions = {""}) const;
    std::optional<std::string> loadText(std::string_view resourcePath) const;
    // Parsed once and kept; nullptr (and an error naming the file) when missing or malformed.
    const nlohmann::json* loadJson(std::string_view resourcePath);
    // Forgets the parsed JSON so that the next load reads the file again.
    void forget(std::string_view resourcePath);

    // Completes on the frame thread in a later frame's `poll`; on failure a warning, no callback,
    // and the operation reads as failed.
    AsyncOperation loadTextAsync(std::string_view resourcePath, std::function<void(const std::string&)> done);
    AsyncOperation loadJsonAsync(std::string_view resourcePath, std::function<void(const nlohmann::json&)> done);
    // Called once a frame: finishes the background loads asked for before this frame.
    void poll();
    std::size_t pendingCount() const { return pending_.size(); }

    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    // Whether `resourcePath` is a well-formed path inside the asset folders (no "..", not absolute).
    static bool isSafePath(std::string_view resourcePath);

private:
    struct Pending {
        std::string path;
        AsyncOperation operation;
        std::function<void()> run;
    };
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, nlohmann::json, std::less<>> jsonCache_;
    std::deque<Pending> pending_;
};

} // namespace platform
