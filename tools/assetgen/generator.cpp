/*
 * Turns sound and texture recipes into .wav and .png files below one output folder. Both data
 * files are read, parsed and resolved first; then each recipe is rendered to bytes in memory and
 * handed to one helper that writes and counts it. Errors travel back as Result values and the
 * first one ends the run, while files written before it stay on disk.
 */
#include "tools/assetgen/generator.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"
#include "tools/assetgen/image.hpp"
#include "tools/assetgen/sound.hpp"
#include "tools/assetgen/text.hpp"
#include "tools/assetgen/textures.hpp"
#include "tools/assetgen/wav.hpp"

namespace platform::assetgen {

Result<bool> writeIfChanged(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    // The four-iterator form of equal compares lengths too, so a file that is merely a prefix
    // counts as changed. The cast matters where char is signed: the byte 0x89 that opens a PNG
    // would read as -119 and never equal 137.
    if (auto existing = readTextFile(file);
        existing && std::equal(existing->begin(), existing->end(), bytes.begin(), bytes.end(),
                               [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        return Result<bool>::success(false);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // An existing folder sets no error, so `ec` is looked at rather than the return value.
    if (ec)
        return Result<bool>::failure(
            fmt::format("cannot make folder '{}': {}", file.parent_path().string(), ec.message()));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Result<bool>::failure(fmt::format("cannot write '{}'", file.string()));
    return Result<bool>::success(true);
}

Result<GenerateReport> generate(const GenerateOptions& options) {
    using R = Result<GenerateReport>;
    std::vector<SoundRecipe> sounds;
    std::vector<TextureRecipe> textures;
    if (options.soundsFile) {
        auto text = readTextFile(*options.soundsFile);
        if (!text) return R::failure(fmt::format("cannot read '{}'", options.soundsFile->string()));
        auto list = parseSoundList(*text, options.soundsFile->filename().string());
        if (!list) return R::failure(list.error());
        sounds = std::move(list).value();
    }
    if (options.texturesFile) {
        auto text = readTextFile(*options.texturesFile);
        if (!text) return R::failure(fmt::format("cannot read '{}'", options.texturesFile->string()));
        auto list = parseTextureList(*text, options.texturesFile->filename().string());
        if (!list) return R::failure(list.error());
        auto resolved = resolveTextSources(std::move(list).value(), options.texturesFile->parent_path());
        if (!resolved)
            return R::failure(fmt::format("{}: {}", options.texturesFile->filename().string(), resolved.error()));
        textures = std::move(resolved).value();
    }

    GenerateReport report;
    // Returns nothing on success and the error message otherwise; the loops below turn a message
    // into the failure of the whole run.
    auto record = [&](const std::filesystem::path& file,
                      std::span<const std::uint8_t> bytes) -> std::optional<std::string> {
        auto wrote = writeIfChanged(file, bytes);
        if (!wrote) return wrote.error();
        (wrote.value() ? report.written : report.unchanged)++;
        log::info("{} {} ({} bytes)", wrote.value() ? "wrote" : "unchanged", file.string(), bytes.size());
        return std::nullopt;
    };

    for (const auto& recipe : sounds) {
        auto samples = synthesize(recipe, kSampleRate);
        auto bytes = encodeWav(samples, kSampleRate);
        if (auto problem = record(options.outputDir / (recipe.path + ".wav"), bytes)) return R::failure(*problem);
    }
    // The font is loaded once, and not at all for a run with sounds alone, which therefore needs
    // no font file.
    if (!textures.empty()) {
        auto font = Font::load(options.fontFile, options.fontFace);
        if (!font) return R::failure(font.error());
        for (const auto& recipe : textures) {
            auto image = renderTexture(font.value(), recipe);
            if (!image) return R::failure(fmt::format("texture '{}': {}", recipe.path, image.error()));
            auto png = encodePng(image.value());
            // encodePng reports failure as an empty result; without this check an empty .png would
            // be written and counted.
            if (png.empty()) return R::failure(fmt::format("texture '{}': the PNG cannot be encoded", recipe.path));
            if (auto problem = record(options.outputDir / (recipe.path + ".png"), png)) return R::failure(*problem);
        }
    }
    return R::success(report);
}

} // namespace platform::assetgen
