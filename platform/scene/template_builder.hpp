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

// Gives the parsed description of a template by resource path (nullptr when it cannot be had); it stays valid
// until the build call that asked for it returns.
using TemplateLookup = std::function<const nlohmann::json*(std::string_view path)>;

// One object:
//   {"name": "Block", "active": true, "layer": "Min", "tag": "Player",
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//    "components": [{"type": "RigidBody", "mass": 2}, ...],
//    "children": [ {...}, {"template": "Zintar/Block/Quad", "name": "Quad", "transform": {...}} ]}
// A scene: {"name": "Main", "children": [roots...]}.
class SceneBuild;

class TemplateBuilder {
public:
    // Objects one build may make: templates that include each other many times multiply quickly (eight that each
    // include the next ten times make 10^8), and a build past this fails instead of exhausting memory.
    static constexpr int kDefaultObjectBudget = 100'000;

    TemplateBuilder(World& world, const ComponentRegistry& registry, TemplateLookup lookup);

    // The most objects one build, or one whole scene, may make.
    void setObjectBudget(int objects) { objectBudget_ = objects; }
    int objectBudget() const { return objectBudget_; }

    // A detached hierarchy, or nullptr after one error line naming `file` and the problem.
    std::unique_ptr<SceneObject> build(const nlohmann::json& description, std::string_view file) const;
    // Every root of a scene description, all or nothing.
    std::optional<std::vector<std::unique_ptr<SceneObject>>> buildScene(const nlohmann::json& description,
                                                                        std::string_view file) const;
    // A detached copy of a live hierarchy: names, activity, layers, tags, local transforms, children in order,
    // and components of registered types with their current settings and enabled flags. A reference into the
    // hierarchy points at the copy's counterpart; a reference outside it stays. nullptr after an error line.
    std::unique_ptr<SceneObject> copy(const SceneObject& original) const;
    // The same a few roots at a time (see SceneBuild); nullptr after an error line when the description is not a
    // scene. `description` and this builder must outlive the build.
    std::unique_ptr<SceneBuild> beginScene(const nlohmann::json& description, std::string_view file) const;

private:
    World& world_;
    const ComponentRegistry& registry_;
    TemplateLookup lookup_;
    int objectBudget_ = kDefaultObjectBudget;
};

// A scene built root by root outside the world, so that a large one can be spread over frames: nothing in it
// runs any hook until its roots are adopted.
class SceneBuild {
public:
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

    // Builds whole roots until `objectBudget` objects have been made in this call (at least one root); false
    // after an error line, and from then on.
    bool step(int objectBudget);
    bool built() const { return !failed_ && next_ >= rootCount(); }
    bool failed() const { return failed_; }
    std::size_t rootCount() const;
    std::size_t rootsBuilt() const { return next_; }
    // Once built: resolves the references between the roots and hands them over, still detached; std::nullopt
    // after an error line.
    std::optional<std::vector<std::unique_ptr<SceneObject>>> finish();

private:
    friend class TemplateBuilder;
    struct State;
    explicit SceneBuild(std::unique_ptr<State> state);
    bool fail(const std::exception& e);

    std::unique_ptr<State> state_;
    std::size_t next_ = 0;
    bool failed_ = false;
};

} // namespace platform
