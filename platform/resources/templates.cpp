/*
 * Turns template and scene descriptions into object trees and hands them to the world. Each path
 * first builds or copies a detached tree and adopts it only if that succeeded, so a failure adds
 * nothing to the world. Immediate and background scene loads both end in activate, which swaps the
 * scenes. Background loads wait in a queue whose front advances by one slice per advanceSceneLoads
 * call.
 */
#include "platform/resources/templates.hpp"

#include "platform/core/log.hpp"

namespace platform {
namespace {

std::string scenePath(std::string_view sceneName) {
    std::string path = "Scenes/";
    path.append(sceneName);
    return path;
}

} // namespace

Templates::Templates(World& world, Resources& resources, const ComponentRegistry& registry)
    : world_(world), resources_(resources),
      builder_(world, registry, [this](std::string_view path) { return lookUp(path); }) {}

Templates::~Templates() = default;

// Called back by builder_ for templates it needs while building. The builder gets a raw pointer,
// so the asset is also kept in lookedUp_ until the caller clears it; otherwise dropping it from
// the cache mid-build could leave the pointer dangling.
const nlohmann::json* Templates::lookUp(std::string_view templatePath) {
    auto asset = resources_.load<TemplateAsset>(templatePath);
    if (!asset) return nullptr;
    lookedUp_.push_back(asset);
    return asset->description.get();
}

std::unique_ptr<SceneObject> Templates::build(std::string_view templatePath) {
    auto asset = resources_.load<TemplateAsset>(templatePath);
    if (!asset) return nullptr;
    auto tree = builder_.build(*asset->description, templatePath);
    lookedUp_.clear();
    if (tree) tree->setTemplateSource(std::string(templatePath));
    return tree;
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

// The pose is given in world space but stored as local, so it is converted through the parent.
// With an unrotated, unscaled parent at (10, 0, 0), position (12, 0, 0) becomes local (2, 0, 0).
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
    return Resources::isSafePath(sceneName) && resources_.exists(scenePath(sceneName), {".json"});
}

// The old scene is cleared before the new roots enter. The name and the counter change only after
// adoptRoots returns, so code running inside it still reads the previous values.
void Templates::activate(std::string sceneName, std::vector<std::unique_ptr<SceneObject>> roots) {
    world_.clearScene();
    world_.adoptRoots(std::move(roots));
    log::info("scene '{}' loaded", sceneName);
    currentScene_ = std::move(sceneName);
    ++sceneSwitches_;
}

bool Templates::loadScene(std::string_view sceneName) {
    std::string path = scenePath(sceneName);
    auto description = resources_.load<TemplateAsset>(path);
    if (!description) {
        log::error("scene '{}' not loaded", sceneName);
        return false;
    }
    auto roots = builder_.buildScene(*description->description, path);
    lookedUp_.clear();
    if (!roots) return false;
    activate(std::string(sceneName), std::move(*roots));
    return true;
}

void Templates::applyRequestedScene() {
    if (!requestedScene_) return;
    // Taken out and reset before loading, so a request made during the load is kept for the next
    // call.
    std::string name = std::move(*requestedScene_);
    requestedScene_.reset();
    loadScene(name);
}

SceneLoadOperation Templates::loadSceneAsync(std::string_view sceneName) {
    SceneLoad load;
    load.name = std::string(sceneName);
    // A copy shares its activation flag with the queued one, so the caller can still hold the
    // scene back.
    SceneLoadOperation operation = load.operation;
    sceneLoads_.push_back(std::move(load));
    return operation;
}

// `load` must be the queue's front: pop_front destroys it, so the operation is copied out first
// and `load` is not used afterwards.
void Templates::failSceneLoad(SceneLoad& load) {
    log::error("scene '{}' not loaded", load.name);
    SceneLoadOperation operation = load.operation;
    sceneLoads_.pop_front();
    operation.finish(false);
}

void Templates::advanceSceneLoads() {
    if (sceneLoads_.empty()) return;
    SceneLoad& load = sceneLoads_.front();
    // No build yet means this load has not started; its first slice follows in the same call.
    if (!load.build) {
        std::string path = scenePath(load.name);
        load.description = resources_.load<TemplateAsset>(path);
        if (load.description) load.build = builder_.beginScene(*load.description->description, path);
        if (!load.build) return failSceneLoad(load);
    }
    if (!load.build->built()) {
        bool ok = load.build->step(sceneObjectsPerFrame_);
        lookedUp_.clear();
        if (!ok) return failSceneLoad(load);
        const std::size_t roots = load.build->rootCount();
        // With 3 of 4 roots built this gives 0.675. A scene without roots goes straight to 0.9,
        // avoiding a division by zero.
        load.operation.setProgress(
            roots == 0 ? 0.9f : 0.9f * static_cast<float>(load.build->rootsBuilt()) / static_cast<float>(roots));
    }
    // Checked again after the step, so a scene can take over in the call that builds its last
    // root.
    if (!load.build->built() || !load.operation.allowActivation()) return;
    auto roots = load.build->finish();
    if (!roots) return failSceneLoad(load);
    // Off the queue before the new scene's hooks run: they may ask for another load.
    SceneLoad done = std::move(load);
    sceneLoads_.pop_front();
    activate(std::move(done.name), std::move(*roots));
    done.operation.finish(true);
}

} // namespace platform
