// The live objects of the program (current scene and persistent objects) and their lifecycle bookkeeping.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {

// Told about objects that leave the active hierarchy or are destroyed (routines, timers).
class ObjectListener {
public:
    virtual ~ObjectListener() = default;
    virtual void onObjectHidden(SceneObject&) {}
    virtual void onObjectDestroyed(SceneObject&) {}
    virtual void onLayerChanged(SceneObject&) {}
};

// Thrown by World::require when the world lacks a facility (a hook that throws it is logged and skipped).
struct MissingService : std::logic_error {
    explicit MissingService(const char* type) : std::logic_error(std::string("this world has no ") + type) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    // The seedable random source of game and SDK code.
    Random& random() { return random_; }
    // The named layers (the built-in ones plus the project's).
    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }

    // A new active root (or a child of `parent`); its components' hooks run as they are added.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // An object outside the scene, for building a hierarchy before it goes live.
    std::unique_ptr<SceneObject> createDetached(std::string name);
    // Puts a detached hierarchy into the scene under `parent` (nullptr: as a root) and runs the
    // create and show hooks of everything active in it before returning.
    SceneObject& adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);

    // Puts several detached hierarchies in as roots at once, then runs their hooks: every root of a
    // scene exists before the first create hook looks for another.
    void adoptRoots(std::vector<std::unique_ptr<SceneObject>> roots);
    // Moves the children out of a detached (not live) parent, no hooks run; empty for a live one.
    std::vector<std::unique_ptr<SceneObject>> takeChildren(SceneObject& detachedParent);

    const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<SceneObject>>& persistentRoots() const { return persistentRoots_; }
    // Scene roots first, then persistent ones.
    std::vector<SceneObject*> roots() const;
    // "Canvas/BG/ScorePanel": the first name is a root's, the rest a path below it; inactive objects included.
    SceneObject* find(std::string_view path) const;
    // First object with this name anywhere, depth first, roots in order.
    SceneObject* findByName(std::string_view name) const;
    template <typename T> T* findComponent() const {
        for (auto* root : roots()) {
            if (auto* t = root->getComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    std::size_t objectCount() const;

    // Frame phases, called by the application in this order each frame.
    void runStarts();
    void runPhysicsStepHooks();
    void runFrameHooks();
    void runLateFrameHooks();
    void processDestroys();

    // Destroys every non-persistent root at once, running their hooks (scene switch).
    void clearScene();
    // Destroys everything, persistent objects included (shutdown).
    void clearAll();

    // The world's facilities (physics, UI, renderer, tweens, store, resources, ...), one per type: registered by
    // whoever owns them, taken back when they go, found by components with `service<T>()` (nullptr when the world has
    // none) or `require<T>()` (MissingService when it has none). T may be an incomplete type.
    template <typename T> void setService(T* system) { services_[serviceKey<T>()] = system; }
    template <typename T> void clearService(const T* system) {
        auto it = services_.find(serviceKey<T>());
        if (it != services_.end() && it->second == system) services_.erase(it);
    }
    template <typename T> T* service() const {
        auto it = services_.find(serviceKey<T>());
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <typename T> T& require() const {
        if (T* found = service<T>()) return *found;
        throw MissingService(serviceName<T>());
    }

    void addListener(ObjectListener& listener);
    void removeListener(ObjectListener& listener);

    // Runs a hook on a component, logging and swallowing anything it throws.
    template <typename F> static void guarded(Component& component, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            logHookFailure(component, hook, e.what());
        } catch (...) {
            logHookFailure(component, hook, "unknown exception");
        }
    }

private:
    friend class SceneObject;
    friend class Component;

    static void logHookFailure(Component& component, const char* hook, const char* what);
    std::vector<std::unique_ptr<SceneObject>>& ownerList(SceneObject& object);
    std::unique_ptr<SceneObject> release(SceneObject& object);
    void syncComponent(Component& component);
    void queueDestroy(SceneObject& object);
    void queueDestroy(Component& component);
    void destroyNow(SceneObject& object);
    void runDestroyHooks(SceneObject& object);
    void dropFromFrameList(SceneObject& object);
    void dropFromFrameList(Component& component);
    void notifyHidden(SceneObject& object);
    void notifyLayerChanged(SceneObject& object);
    template <typename F> void forEachLive(const char* hook, F&& call);

    // One address per service type: keys need no complete type (components name services by declaration only).
    template <typename T> static const void* serviceKey() {
        static const char key = 0;
        return &key;
    }
    template <typename T> static const char* serviceName() {
        // __PRETTY_FUNCTION__ names T; enough for an error line.
        return __PRETTY_FUNCTION__;
    }

    GameClock clock_;
    Random random_;
    Layers layers_;
    std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
    std::vector<std::unique_ptr<SceneObject>> persistentRoots_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Component*> frameList_;
    bool frameListHasGaps_ = false;
    std::vector<Ref<SceneObject>> objectDestroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<ObjectListener*> listeners_;
    std::map<const void*, void*> services_;
    long long startSequence_ = 0;
};

} // namespace platform
