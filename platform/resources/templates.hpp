// Creates scene objects from template files and switches scenes, by resource path and scene name.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/async_operation.hpp"
#include "platform/core/math.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/component_registry.hpp"
#include "platform/scene/template_builder.hpp"
#include "platform/scene/world.hpp"

namespace platform {

// A scene loading in the background. Its progress rises from 0 to 0.9 while the scene is built, and it finishes
// (progress 1) once the scene has replaced the current one; it fails, leaving the current scene, when the scene
// cannot be built.
class SceneLoadOperation : public AsyncOperation {
public:
    SceneLoadOperation() : control_(std::make_shared<Control>()) {}

    // While false, the built scene waits (at 0.9) instead of taking over; true unless set.
    bool allowActivation() const { return control_->allowActivation; }
    void setAllowActivation(bool allow) { control_->allowActivation = allow; }

private:
    struct Control {
        bool allowActivation = true;
    };
    std::shared_ptr<Control> control_;
};

class Templates {
public:
    Templates(World& world, Resources& resources, const ComponentRegistry& registry);
    ~Templates();
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;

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
    // Whether a requested scene waits for the end of the frame.
    bool sceneRequested() const { return requestedScene_.has_value(); }
    // Called by the frame loop after the deferred destroys.
    void applyRequestedScene();
    bool sceneExists(std::string_view sceneName) const;
    const std::string& currentScene() const { return currentScene_; }
    // Counts the scenes that have taken over, so that a caller can tell when a requested switch has happened.
    std::uint64_t sceneSwitches() const { return sceneSwitches_; }

    // Builds the scene over the next frames, outside the world (nothing of it runs before it takes over), then
    // replaces the current scene the way loadScene does, at the point of the frame where a requested scene is
    // applied, as soon as it is built and its operation allows the activation. Background loads run one after
    // another in the order asked for: a load held back keeps the later ones waiting.
    SceneLoadOperation loadSceneAsync(std::string_view sceneName);
    // Called by the frame loop right after applyRequestedScene: builds the next slice of the background load at
    // the front and swaps it in once built and allowed.
    void advanceSceneLoads();
    std::size_t sceneLoadsPending() const { return sceneLoads_.size(); }
    // How many objects a background load builds per frame, in whole roots (at least one root a frame).
    void setSceneObjectsPerFrame(int objects) { sceneObjectsPerFrame_ = objects; }
    static constexpr int kDefaultSceneObjectsPerFrame = 40;

private:
    struct SceneLoad {
        std::string name;
        SceneLoadOperation operation;
        std::shared_ptr<const TemplateAsset> description;
        // After the description it reads.
        std::unique_ptr<SceneBuild> build;
    };

    std::unique_ptr<SceneObject> build(std::string_view templatePath);
    std::unique_ptr<SceneObject> copy(const SceneObject& object, const SceneObject* parent);
    SceneObject& place(std::unique_ptr<SceneObject> tree, Vec3 position, Quat rotation, SceneObject* parent);
    const nlohmann::json* lookUp(std::string_view templatePath);
    void activate(std::string sceneName, std::vector<std::unique_ptr<SceneObject>> roots);
    void failSceneLoad(SceneLoad& load);

    World& world_;
    Resources& resources_;
    TemplateBuilder builder_;
    // The templates a build call looked up, held until it returns.
    std::vector<std::shared_ptr<const TemplateAsset>> lookedUp_;
    std::string currentScene_;
    std::uint64_t sceneSwitches_ = 0;
    std::optional<std::string> requestedScene_;
    std::deque<SceneLoad> sceneLoads_;
    int sceneObjectsPerFrame_ = kDefaultSceneObjectsPerFrame;
};

} // namespace platform
