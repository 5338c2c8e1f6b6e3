#include "platform/app/driver/tree_json.hpp"

#include "platform/scene/settings_json.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

nlohmann::json triple(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

} // namespace

nlohmann::json describeTree(const SceneObject& object) {
    nlohmann::json node;
    node["name"] = object.name();
    node["path"] = object.path();
    node["active"] = object.activeSelf();
    node["visible"] = object.activeInHierarchy();
    std::string_view layerName = object.world().layers().name(object.layer());
    node["layer"] = layerName.empty() ? nlohmann::json(object.layer()) : nlohmann::json(std::string(layerName));
    node["tag"] = object.tag();
    node["pos"] = triple(object.transform().position());
    node["scale"] = triple(object.transform().localScale());
    node["euler"] = triple(object.transform().eulerAngles());
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.components()) {
        if (c->isDestroying()) continue;
        components.push_back(std::string(c->typeName()));
        // Settings as a scene file would give them (references as scene paths); a key the object or an earlier
        // component already shows is kept. Run-time state from `describe` comes last and wins.
        nlohmann::json settings = nlohmann::json::object();
        JsonSettingsWriter writer(object.world(), settings, [](SceneObject& target) { return target.path(); });
        c->settings(writer);
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            if (!node.contains(it.key())) node[it.key()] = std::move(it.value());
        }
        c->describe(node);
    }
    node["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.children()) children.push_back(describeTree(*child));
    node["children"] = children;
    return node;
}

} // namespace platform
