// The assetgen program: writes the generated sounds and textures the game loads after its own assets.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "tools/assetgen/generator.hpp"

namespace {

// The text goes to fputs through data(), which relies on a string literal ending in a null
// character.
constexpr std::string_view kUsage =
    "usage: assetgen --out DIR [--sounds FILE] [--textures FILE] [--font FILE] [--font-face N]\n"
    "  Writes FILE's clips as DIR/<path>.wav and its textures as DIR/<path>.png.\n";

} // namespace

int main(int argc, char** argv) {
    platform::assetgen::GenerateOptions options;
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        // The help options are tested before this because they stand alone. Each option past this
        // point takes a value, so one in last place stops here, whether its name is known or not.
        if (i + 1 >= argc) {
            platform::log::error("assetgen: '{}' needs a value", arg);
            std::fputs(kUsage.data(), stderr);
            return 2;
        }
        // Steps onto the value, so that the loop's own increment lands on the next option.
        std::string value = argv[++i];
        if (arg == "--out") {
            options.outputDir = value;
            haveOut = true;
        } else if (arg == "--sounds") {
            options.soundsFile = value;
        } else if (arg == "--textures") {
            options.texturesFile = value;
        } else if (arg == "--font") {
            options.fontFile = value;
        } else if (arg == "--font-face") {
            // std::stoi throws both for text that is no number and for one too large for an int;
            // either ends in exit code 2, like the other command line mistakes.
            try {
                options.fontFace = std::stoi(value);
            } catch (const std::exception&) {
                platform::log::error("assetgen: --font-face wants a number, got '{}'", value);
                return 2;
            }
        } else {
            platform::log::error("assetgen: unknown option '{}'", arg);
            std::fputs(kUsage.data(), stderr);
            return 2;
        }
    }
    if (!haveOut) {
        platform::log::error("assetgen: --out is required");
        std::fputs(kUsage.data(), stderr);
        return 2;
    }

    // Declared outside the try block so that it can be read after it. The empty failure is only a
    // placeholder: generate replaces it, or the catch returns first.
    auto report = platform::assetgen::Result<platform::assetgen::GenerateReport>::failure("");
    try {
        report = platform::assetgen::generate(options);
    } catch (const std::exception& e) {
        platform::log::error("assetgen: {}", e.what());
        return 1;
    }
    // Exit code 1 means that generating failed, as opposed to 2 for wrong arguments.
    if (!report) {
        platform::log::error("assetgen: {}", report.error());
        return 1;
    }
    platform::log::info("assetgen: {} written, {} unchanged in {}", report.value().written, report.value().unchanged,
                        options.outputDir.string());
    return 0;
}
