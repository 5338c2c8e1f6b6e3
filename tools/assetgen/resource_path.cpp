/*
 * Tests a path against one rule after another and returns the first broken one as a short phrase,
 * or nothing when all hold.
 */
#include "tools/assetgen/resource_path.hpp"

namespace platform::assetgen {

std::optional<std::string> resourcePathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.front() == '/' || path.back() == '/') return "must be relative and not end in '/'";
    if (path.find('\\') != std::string_view::npos) return "must use '/' between folders";
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return "must not hold empty, '.' or '..' parts";
        // Only the last part is held to this, so a dot in a folder name passes: "v1.2/shoot" is
        // accepted and "v1/shoot.wav" is not.
        if (end == path.size() && part.find('.') != std::string_view::npos)
            return "must not carry an extension (the generator adds it)";
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace platform::assetgen
