#include "platform/resources/templates.hpp"

#include "platform/core/log.hpp"

namespace platform {

Templates::Templates(World& world, Resources& resources, const ComponentRegistry& registry)
    : world_(world), resources_(resources),
      builder_(world, registry, [&resources](std::string_view path) { return resources.loadJson(path); }) {}

std::unique_ptr<SceneObject> Templates::build(std::string_view templatePath) {
    const nlohmann::json* description = resources_.loadJson(templatePath);
    if (!description) return nullptr;
    return builder_.build(*description, templatePath);
}

SceneObject* Templates::instantiate(std::string_view templatePath, SceneObject* parent) {
    auto tree = build(templatePath);
    if (!tree) return nullptr;
    return &world_.adopt(std::move(tree), parent);
}

SceneObject* Templates::instantiate(std::string_view templatePath, Vec3 position, Quat rotation, SceneObject* parent) {
    auto tree = build(templatePath);
    if (!tree) return nullptr;
    return &place(std::move(tree), position, rotation, parent);
}

SceneObject& Templates::place(std::unique_ptr<SceneObject> tree, Vec3 position, Quat rotation, SceneObject* parent) {
    // Placed before it goes live, so that its create hooks see the final pose.
    Transform* parentTransform = parent ? &parent->transform() : nullptr;
    tree->transform().setLocalPosition(parentTransform ? parentTransform->inverseTransformPoint(position) : position);
    tree->transform().setLocalRotation(parentTransform ? parentTransform->rotation().inverse() * rotation : rotation);
    return world_.adopt(std::move(tree), parent);
}

std::unique_ptr<SceneObject> Templates::copy(const SceneObject& object, const SceneObject* parent) {
    if (&object.world() != &world_ || (parent && &parent->world() != &world_)) {
        log::error("cannot copy '{}': it or the parent given belongs to another world", object.path());
        return nullptr;
    }
    return builder_.copy(object);
}

SceneObject* Templates::clone(const SceneObject& object, SceneObject* parent) {
    auto tree = copy(object, parent);
    if (!tree) return nullptr;
    return &world_.adopt(std::move(tree), parent);
}

SceneObject* Templates::clone(const SceneObject& object, Vec3 position, Quat rotation, SceneObject* parent) {
    auto tree = copy(object, parent);
    if (!tree) return nullptr;
    return &place(std::move(tree), position, rotation, parent);
}

bool Templates::sceneExists(std::string_view sceneName) const {
    return Resources::isSafePath(sceneName) && resources_.locate("Scenes/" + std::string(sceneName), {".json"});
}

bool Templates::loadScene(std::string_view sceneName) {
    std::string path = "Scenes/" + std::string(sceneName);
    const nlohmann::json* description = resources_.loadJson(path);
    if (!description) {
        log::error("scene '{}' not loaded", sceneName);
        return false;
    }
    auto roots = builder_.buildScene(*description, path);
    if (!roots) return false;
    world_.clearScene();
    world_.adoptRoots(std::move(*roots));
    currentScene_ = std::string(sceneName);
    log::info("scene '{}' loaded", sceneName);
    return true;
}

void Templates::applyRequestedScene() {
    if (!requestedScene_) return;
    std::string name = std::move(*requestedScene_);
    requestedScene_.reset();
    loadScene(name);
}

} // namespace platform
