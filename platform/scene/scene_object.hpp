// A node of the scene: name, activation, layer, tag, transform, ordered children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/component_cast.hpp"
#include "platform/scene/ref.hpp"
#include "platform/scene/routine_service.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

class World;

class SceneObject : public Tracked {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Out-of-range indices are ignored with a warning.
    void setLayer(int layer);
    // An unknown layer name changes nothing and logs a warning; returns whether the layer was set.
    bool setLayer(std::string_view layerName);
    // Sets the layer of this object and of every object below it.
    void setLayerRecursively(int layer);

    // The resource path of the template this object is the root of (made from it, or placed in a scene or template
    // by path); empty for every other object.
    const std::string& templateSource() const { return templateSource_; }
    void setTemplateSource(std::string path) { templateSource_ = std::move(path); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    // Moves this object under `newParent` (nullptr: a root of the current scene) as its last child.
    // With `keepWorldPose` the world position, rotation and scale stay as they are.
    void setParent(SceneObject* newParent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingCount()) - 1); }
    // True when `ancestor` is this object or one above it.
    bool isChildOf(const SceneObject& ancestor) const;

    // Finds a descendant by a path of child names ("BG/ScorePanel"); inactive objects included.
    SceneObject* find(std::string_view path) const;
    // Depth-first search below this object for the first object with this name.
    SceneObject* findInDescendants(std::string_view name) const;
    // The path from the scene root ("Canvas/BG/ScorePanel").
    std::string path() const;

    template <typename T, typename... Args> T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attachComponent(std::move(component), componentTypeName<T>(), componentExecutionOrder<T>());
        return ref;
    }
    // Adds an already created component (the registry uses this).
    Component& attachComponent(std::unique_ptr<Component> component, std::string_view typeName, int executionOrder);
    template <typename T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = componentCast<T>(c.get()); t && !c->isDestroying()) return t;
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = componentCast<T>(c.get()); t && !c->isDestroying()) found.push_back(t);
        }
        return found;
    }
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (const auto& c : children_) {
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (const auto& c : children_) c->getComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (auto* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroys this object and everything below it at the end of the frame.
    void destroy();
    bool isDestroying() const { return destroying_; }
    // Keeps this object (moved to the root if needed) when the scene changes.
    void markPersistent();
    bool persistent() const;

    // Starts a routine on this object; it ends when the object is hidden or destroyed.
    RoutineHandle startRoutine(Routine&& routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    // Count of routines running on this object (kept by the routine scheduler).
    int routineCount() const { return routineCount_; }

private:
    friend class World;
    friend class RoutineScheduler;

    std::size_t siblingCount() const;
    void updateActiveInHierarchy(bool parentActive);
    bool parentActive() const;
    SceneObject* findChild(std::string_view name) const;

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateSource_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    // A root placed in one of the world's root lists (detached hierarchies are not live).
    bool liveRoot_ = false;
    int routineCount_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
requires std::is_base_of_v<Component, T>
void SettingsVisitor::operator()(std::string_view name, Ref<T>& ref) {
    objectField(name, ref ? &ref->object() : nullptr,
                [&ref](SceneObject* o) { ref = Ref<T>(o ? o->getComponent<T>() : nullptr); });
}

template <typename T>
requires std::is_base_of_v<Component, T>
void SettingsVisitor::operator()(std::string_view name, std::vector<Ref<T>>& refs) {
    std::vector<SceneObject*> current;
    current.reserve(refs.size());
    for (const auto& r : refs) current.push_back(r ? &r->object() : nullptr);
    objectListField(name, current, [&refs](const std::vector<SceneObject*>& objects) {
        refs.clear();
        for (SceneObject* o : objects) refs.emplace_back(o ? o->getComponent<T>() : nullptr);
    });
}

} // namespace platform
