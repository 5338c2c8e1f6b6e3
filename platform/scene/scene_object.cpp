/*
 * Keeps the scene's tree of owned nodes and the state that follows from a node's place in it.
 * Ownership sits in unique_ptr lists, either a parent's children_ or one of the world's root
 * lists, and moves between them when a node is re-parented or made persistent. setActive and
 * setParent both end in updateActiveInHierarchy, which passes the effective activation down the
 * tree and has the world sync the components. Destruction and routines are handed to the world and
 * its RoutineService.
 */
#include "platform/scene/scene_object.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/world.hpp"

namespace platform {

SceneObject::SceneObject(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so that nothing below outlives what it hangs from.
    children_.clear();
    components_.clear();
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        log::warn("layer {} out of range on '{}'", layer, path());
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    world_.notifyLayerChanged(*this);
}

bool SceneObject::setLayer(std::string_view layerName) {
    auto index = world_.layers().byName(layerName);
    if (!index) {
        log::warn("unknown layer '{}' for '{}': layer left as {}", layerName, path(), layer_);
        return false;
    }
    setLayer(*index);
    return true;
}

void SceneObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (auto& c : children_) c->setLayerRecursively(layer);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    updateActiveInHierarchy(parentActive());
}

// A root counts as having an active parent once liveRoot_ is set; a detached hierarchy therefore
// stays inactive whatever its own flag says.
bool SceneObject::parentActive() const {
    return parent_ ? parent_->activeInHierarchy_ : liveRoot_;
}

void SceneObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // An unchanged result ends the walk, since nothing below depends on anything else from above.
    // A child switched off itself stays off when its parent is shown.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Indexing with a fresh size() survives a sync that adds components, which could
        // reallocate the vector and invalidate iterators.
        for (std::size_t i = 0; i < components_.size(); ++i) world_.syncComponent(*components_[i]);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(true);
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) world_.syncComponent(*components_[i]);
        world_.notifyHidden(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(false);
    }
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    // A root passed nullptr goes on, and so ends up last among the current scene's roots.
    if (newParent == parent_ && newParent) return;
    // isChildOf also accepts the object itself, so this refuses self-parenting as well as cycles,
    // in which the nodes would own each other and hang from no root.
    if (newParent && newParent->isChildOf(*this)) {
        log::error("'{}' cannot become a child of its own descendant '{}'", path(), newParent->path());
        return;
    }
    // The world pose has to be read before the parent changes, because it depends on the parent.
    Vec3 position = transform_.position();
    Quat rotation = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    std::unique_ptr<SceneObject> self = world_.release(*this);
    if (!self) {
        log::error("'{}' is not in the scene and cannot be re-parented", name_);
        return;
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        liveRoot_ = true;
        world_.sceneRoots_.push_back(std::move(self));
    }
    if (keepWorldPose) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3::one();
        // Local scale is world scale over parent scale, so 2 under a parent of 4 becomes 0.5; a
        // parent scale near zero keeps the world value instead of dividing by it.
        auto divide = [](float a, float b) { return std::fabs(b) < kEpsilon ? a : a / b; };
        transform_.setLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    // Comes last, so that components synced here see the new parent and pose.
    updateActiveInHierarchy(parentActive());
}

std::size_t SceneObject::siblingCount() const {
    return world_.ownerList(const_cast<SceneObject&>(*this)).size();
}

int SceneObject::siblingIndex() const {
    const auto& list = world_.ownerList(const_cast<SceneObject&>(*this));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = world_.ownerList(*this);
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    int last = static_cast<int>(list.size()) - 1;
    // The target is the final position: in A B C D, moving A to 2 first leaves B C D, then gives B
    // C A D. Clamping to the old last index keeps the insert valid in the shortened list.
    int target = std::clamp(index, 0, last);
    auto self = std::move(*it);
    list.erase(it);
    list.insert(list.begin() + target, std::move(self));
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/BG//Score" finds the same object as "BG/Score", and an
        // empty path returns this object.
        if (part.empty()) continue;
        current = current->findChild(part);
    }
    return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::findInDescendants(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* found = c->findInDescendants(name)) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    std::string result = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) result = o->name_ + "/" + result;
    return result;
}

Component& SceneObject::attachComponent(std::unique_ptr<Component> component, std::string_view typeName,
                                        int executionOrder) {
    Component& c = *component;
    c.object_ = this;
    c.typeName_ = std::string(typeName);
    c.executionOrder_ = executionOrder;
    c.dynamicTypeIndex(); // numbered now that it is whole, before any cast asks
    components_.push_back(std::move(component));
    // The sync follows the linking, so the world meets a component that already knows its object,
    // type name and execution order.
    world_.syncComponent(c);
    return c;
}

void SceneObject::destroy() {
    if (destroying_) return;
    world_.queueDestroy(*this);
}

void SceneObject::markPersistent() {
    // Only a root can move between the root lists; everything below goes with it.
    if (parent_) setParent(nullptr, true);
    auto& roots = world_.sceneRoots_;
    auto it = std::find_if(roots.begin(), roots.end(), [this](const auto& p) { return p.get() == this; });
    // A root that is already persistent is not in this list, so a second call changes nothing.
    if (it == roots.end()) return;
    world_.persistentRoots_.push_back(std::move(*it));
    roots.erase(it);
}

bool SceneObject::persistent() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    const auto& kept = world_.persistentRoots_;
    return std::any_of(kept.begin(), kept.end(), [root](const auto& p) { return p.get() == root; });
}

RoutineHandle SceneObject::startRoutine(Routine&& routine) {
    RoutineService* routines = world_.service<RoutineService>();
    if (!routines) {
        log::error("no routine scheduler for '{}'", path());
        return {};
    }
    return routines->start(*this, std::move(routine));
}

void SceneObject::stopRoutine(RoutineHandle handle) {
    if (auto* routines = world_.service<RoutineService>()) routines->stop(handle);
}

void SceneObject::stopAllRoutines() {
    if (auto* routines = world_.service<RoutineService>()) routines->stopAll(*this);
}

} // namespace platform
