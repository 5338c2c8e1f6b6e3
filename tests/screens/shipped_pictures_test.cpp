#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Whether a resource path names a file shipped under assets/ or made by the asset generator (any extension).
bool resolves(const std::string& resource) {
    for (const fs::path& root : {fs::path(ZINTAR_ASSETS_DIR), fs::path(ZINTAR_GENERATED_ASSETS_DIR)}) {
        const fs::path base = root / resource;
        if (!fs::is_directory(base.parent_path())) continue;
        for (const auto& entry : fs::directory_iterator(base.parent_path()))
            if (entry.path().stem() == base.filename() && entry.is_regular_file()) return true;
    }
    return false;
}

bool isResourcePath(const std::string& text) {
    return text.starts_with("Zintar/") || text.starts_with("PomeruSDK/");
}

std::string listed(const std::set<std::string>& lines) {
    std::string list;
    for (const auto& line : lines) list += "\n  " + line;
    return list;
}

// Picture paths a scene or template names: "sprite" and "texture" values, and "name=path" entries of "skins"
// (a "texture" may also name a camera's picture, which is no resource path).
void collectPictures(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if ((key == "sprite" || key == "texture") && value.is_string() && isResourcePath(value.get<std::string>()))
                out.insert(value.get<std::string>());
            if (key == "skins" && value.is_array()) {
                for (const auto& skin : value)
                    if (skin.is_string()) {
                        const std::string text = skin.get<std::string>();
                        const auto eq = text.find('=');
                        out.insert(eq == std::string::npos ? text : text.substr(eq + 1));
                    }
            }
            collectPictures(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) collectPictures(item, out);
    }
}

// A picture named in a shipped scene or template that nobody ships or makes draws as a plain white box.
TEST(ShippedPictures, EveryPictureAShippedSceneOrTemplateNamesExists) {
    std::set<std::string> missing;
    for (const auto& entry : fs::recursive_directory_iterator(ZINTAR_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
        if (document.is_discarded()) continue; // parse errors are the loaders' and fuzzers' concern
        std::set<std::string> pictures;
        collectPictures(document, pictures);
        for (const auto& picture : pictures)
            if (!resolves(picture))
                missing.insert(picture + " (" + fs::relative(entry.path(), ZINTAR_ASSETS_DIR).string() + ")");
    }
    EXPECT_TRUE(missing.empty()) << listed(missing);
}

// The same for whole picture paths written in the game's and the SDK's code (prefixes that code completes, such as
// "Zintar/Textures/decal_num_", are not whole paths and are left out by requiring a known picture folder and a name).
TEST(ShippedPictures, EveryPictureTheCodeNamesExists) {
    const std::regex literal(R"re("((Zintar|PomeruSDK)/(Textures|image|UI/Styles|UI/Icons)/[A-Za-z0-9_/]+)")re");
    const fs::path source = fs::path(ZINTAR_ASSETS_DIR).parent_path();
    std::set<std::string> missing;
    for (const char* folder : {"board", "screens", "sdk"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".hpp") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
                 ++it) {
                const std::string picture = (*it)[1];
                if (picture.ends_with("_") || picture.ends_with("/")) continue;
                if (!resolves(picture))
                    missing.insert(picture + " (" + fs::relative(entry.path(), source).string() + ")");
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << listed(missing);
}

} // namespace
