// Builds hierarchies of scene objects from their JSON description (templates and scenes share one form).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component_registry.hpp"
#include "platform/scene/world.hpp"

namespace platform {

// Gives the parsed description of a template by resource path (nullptr when it cannot be had).
using TemplateLookup = std::function<const nlohmann::json*(std::string_view path)>;

// One object:
//   {"name": "Block", "active": true, "layer": "Min", "tag": "Player",
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//    "components": [{"type": "RigidBody", "mass": 2}, ...],
//    "children": [ {...}, {"template": "Zintar/Block/Quad", "name": "Quad", "transform": {...}} ]}
// A scene: {"name": "Main", "children": [roots...]}.
class TemplateBuilder {
public:
    TemplateBuilder(World& world, const ComponentRegistry& registry, TemplateLookup lookup);

    // A detached hierarchy, or nullptr after one error line naming `file` and the problem.
    std::unique_ptr<SceneObject> build(const nlohmann::json& description, std::string_view file) const;
    // Every root of a scene description, all or nothing.
    std::optional<std::vector<std::unique_ptr<SceneObject>>> buildScene(const nlohmann::json& description,
                                                                        std::string_view file) const;
    // A detached copy of a live hierarchy: names, activity, layers, tags, local transforms, children in order,
    // and components of registered types with their current settings and enabled flags. A reference into the
    // hierarchy points at the copy's counterpart; a reference outside it stays. nullptr after an error line.
    std::unique_ptr<SceneObject> copy(const SceneObject& original) const;

private:
    World& world_;
    const ComponentRegistry& registry_;
    TemplateLookup lookup_;
};

} // namespace platform
