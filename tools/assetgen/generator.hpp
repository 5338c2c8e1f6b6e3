// Reads the sound and texture data files and writes every asset they describe below one folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "tools/assetgen/result.hpp"

namespace platform::assetgen {

struct GenerateOptions {
    std::filesystem::path outputDir;
    std::optional<std::filesystem::path> soundsFile;
    std::optional<std::filesystem::path> texturesFile;
    // Needed only when there are textures.
    std::filesystem::path fontFile;
    int fontFace = 0;
};

struct GenerateReport {
    int written = 0;
    // Files whose bytes were already right and were left untouched.
    int unchanged = 0;
};

// Checks every data file before writing anything; stops at the first problem with a message naming it.
Result<GenerateReport> generate(const GenerateOptions& options);

// Writes `bytes` to `file` (making folders) unless it already holds exactly them; true when it wrote.
Result<bool> writeIfChanged(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace platform::assetgen
