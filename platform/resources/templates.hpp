// Creates scene objects from template files and switches scenes, by resource path and scene name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/template_builder.hpp"
#include "platform/scene/world.hpp"

namespace platform {

class Templates {
public:
    Templates(World& world, Resources& resources, const ComponentRegistry& registry);

    // A live copy of the template under `parent` (a root when nullptr); its components' create and show hooks
    // have run when this returns. nullptr after an error line when the template is missing or malformed.
    SceneObject* instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
    // The same, placed at a world position and rotation.
    SceneObject* instantiate(std::string_view templatePath, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);

    // A live copy of `object` with its children, components and their current settings under `parent` (a root
    // when nullptr; never persistent), keeping its local transform; references inside the copied hierarchy point
    // into the copy. Its create and show hooks have run when this returns; nullptr after an error line.
    SceneObject* clone(const SceneObject& object, SceneObject* parent = nullptr);
    // The same, placed at a world position and rotation.
    SceneObject* clone(const SceneObject& object, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

    // Replaces the scene now: the new scene is built first, so a scene that fails to load leaves the old one.
    bool loadScene(std::string_view sceneName);
    // Replaces the scene at the end of the frame.
    void requestScene(std::string_view sceneName) { requestedScene_ = std::string(sceneName); }
    // Called by the frame loop after the deferred destroys.
    void applyRequestedScene();
    bool sceneExists(std::string_view sceneName) const;
    const std::string& currentScene() const { return currentScene_; }

private:
    std::unique_ptr<SceneObject> build(std::string_view templatePath);
    std::unique_ptr<SceneObject> copy(const SceneObject& object, const SceneObject* parent);
    SceneObject& place(std::unique_ptr<SceneObject> tree, Vec3 position, Quat rotation, SceneObject* parent);

    World& world_;
    Resources& resources_;
    TemplateBuilder builder_;
    std::string currentScene_;
    std::optional<std::string> requestedScene_;
};

} // namespace platform
