/*
 * Reads the project settings over a set of defaults. load() fills a ProjectSettings first and then
 * lets small readers overwrite one field each; a reader leaves its field alone when the key is
 * absent, and logs an error and leaves it when the value has the wrong type. One bad entry
 * therefore doesn't cost the others.
 */
#include "platform/app/project_settings.hpp"

#include <charconv>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/layers.hpp"

namespace platform {
namespace {

constexpr const char* kPath = "Settings/project";

void readString(const nlohmann::json& settings, const char* key, std::string& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    // The type is tested first, because get<std::string>() throws on a value that isn't a string.
    if (!it->is_string() || it->get<std::string>().empty()) {
        log::error("'{}' field '{}' must be a non-empty text: kept '{}'", kPath, key, out);
        return;
    }
    out = it->get<std::string>();
}

void readLayers(const nlohmann::json& settings, std::map<int, std::string>& out) {
    auto layers = settings.find("layers");
    if (layers == settings.end()) return;
    if (!layers->is_object()) {
        log::error("'{}' field 'layers' must map indices to names", kPath);
        return;
    }
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        // The whole key is the index, one of the layer table's.
        const std::string& key = it.key();
        int index = -1;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
        // from_chars stops at the first character that isn't part of the number, so the end must
        // be checked as well: "12" gives 12, while "12a" stops before the a and becomes -1, as
        // does an empty key. The range test below then rejects it.
        if (ec != std::errc() || end != key.data() + key.size()) index = -1;
        if (!it->is_string() || index < 0 || index >= Layers::kCount) {
            log::error("'{}' layer '{}' skipped: expected \"index\": \"name\" with an index from 0 to {}", kPath,
                       clipText(key), Layers::kCount - 1);
            continue;
        }
        out[index] = it->get<std::string>();
    }
}

void readBool(const nlohmann::json& settings, const char* key, bool& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    if (!it->is_boolean()) {
        log::error("'{}' field '{}' must be true or false: kept {}", kPath, key, out);
        return;
    }
    out = it->get<bool>();
}

} // namespace

ProjectSettings ProjectSettings::load(Resources& resources) {
    // Without settings the build opens its sample scene, the one scene every build ships besides the game's.
    ProjectSettings project{.layers = {},
                            .firstScene = "PomeruSDK_Demo",
                            .hostReceiver = "HostReceiver",
                            .title = "Game",
                            .antialiasing = true};
    // A project without the file gets the defaults silently; a file that is found but can't be
    // loaded or isn't an object is reported below and gets the same defaults.
    if (!resources.locate(kPath, {".json"})) return project;
    const nlohmann::json* settings = resources.loadJson(kPath);
    if (!settings || !settings->is_object()) {
        log::error("'{}' unreadable: default project settings", kPath);
        return project;
    }
    readLayers(*settings, project.layers);
    readString(*settings, "firstScene", project.firstScene);
    readString(*settings, "hostReceiver", project.hostReceiver);
    readString(*settings, "title", project.title);
    readBool(*settings, "antialiasing", project.antialiasing);
    if (auto it = settings->find("developerTools"); it != settings->end()) {
        if (it->is_boolean()) {
            project.developerTools = it->get<bool>();
        } else {
            log::error("'{}': developerTools is not a boolean: left off", kPath);
        }
    }
    return project;
}

} // namespace platform
