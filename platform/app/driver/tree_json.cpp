#include "platform/app/driver/tree_json.hpp"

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
        c->describe(node);
    }
    node["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.children()) children.push_back(describeTree(*child));
    node["children"] = children;
    return node;
}

} // namespace platform
