/*
 * Drives the lifecycle of scene objects: a hierarchy is linked into a root or child list and then
 * made active, which runs its create and show hooks. Components shown for the first time wait in a
 * queue for their start hook, then join the ordered list that the frame hooks walk. Destruction is
 * queued and carried out in processDestroys. Flags on each component record which hooks have run
 * and change before the hook is called, so a nested call does not repeat it. The queues hold Refs,
 * which read empty once their target is freed.
 */
#include "platform/scene/world.hpp"

#include <algorithm>

#include "platform/core/log.hpp"

namespace platform {
namespace {

// Destroy hooks can queue further destroys, so the number of rounds is capped; whatever is left
// stays queued for the next processDestroys.
constexpr int kMaxDestroyPasses = 64;

} // namespace

World::World() = default;

// Clearing here runs the remaining hooks while the clock, services and other members still exist.
World::~World() {
    clearAll();
}

void World::logHookFailure(Component& component, const char* hook, const char* what) {
    log::error("{} of {} on '{}' failed: {}", hook, component.typeName(), component.object().path(), what);
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    return adopt(createDetached(std::move(name)), parent);
}

std::unique_ptr<SceneObject> World::createDetached(std::string name) {
    return std::make_unique<SceneObject>(*this, std::move(name));
}

SceneObject& World::adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    SceneObject& object = *tree;
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(tree));
    } else {
        object.liveRoot_ = true;
        sceneRoots_.push_back(std::move(tree));
    }
    // Comes last because it runs hooks, which must find the object already linked in its place.
    object.updateActiveInHierarchy(object.parentActive());
    return object;
}

void World::adoptRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> added;
    for (auto& root : roots) {
        root->parent_ = nullptr;
        root->liveRoot_ = true;
        added.push_back(root.get());
        sceneRoots_.push_back(std::move(root));
    }
    // Walks its own list of pointers because a hook may add roots, and growing sceneRoots_ would
    // invalidate an iteration over it.
    for (auto* root : added) root->updateActiveInHierarchy(true);
}

std::vector<std::unique_ptr<SceneObject>> World::takeChildren(SceneObject& detachedParent) {
    if (detachedParent.activeInHierarchy_ || detachedParent.liveRoot_ || detachedParent.parent_) {
        log::error("takeChildren: '{}' is part of the scene", detachedParent.path());
        return {};
    }
    std::vector<std::unique_ptr<SceneObject>> children;
    children.swap(detachedParent.children_);
    for (auto& c : children) c->parent_ = nullptr;
    return children;
}

// An object that is in neither root list and has no parent gets sceneRoots_ as a fallback; release
// then fails to find it there and returns nullptr.
std::vector<std::unique_ptr<SceneObject>>& World::ownerList(SceneObject& object) {
    if (object.parent_) return object.parent_->children_;
    for (auto* list : {&sceneRoots_, &persistentRoots_}) {
        for (const auto& root : *list) {
            if (root.get() == &object) return *list;
        }
    }
    return sceneRoots_;
}

std::unique_ptr<SceneObject> World::release(SceneObject& object) {
    auto& list = ownerList(object);
    auto it = std::find_if(list.begin(), list.end(), [&object](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    object.liveRoot_ = false;
    return owned;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> all;
    all.reserve(sceneRoots_.size() + persistentRoots_.size());
    for (const auto& r : sceneRoots_) all.push_back(r.get());
    for (const auto& r : persistentRoots_) all.push_back(r.get());
    return all;
}

// "/Canvas/BG/Score" splits into root name "Canvas" and rest "BG/Score". Root names may repeat:
// when the rest is not found below one match, the search goes on to the next root of that name.
SceneObject* World::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    for (auto* root : roots()) {
        if (root->name() != first) continue;
        if (auto* found = root->find(rest)) return found;
    }
    return nullptr;
}

SceneObject* World::findByName(std::string_view name) const {
    for (auto* root : roots()) {
        if (root->name() == name) return root;
        if (auto* found = root->findInDescendants(name)) return found;
    }
    return nullptr;
}

std::size_t World::objectCount() const {
    std::size_t count = 0;
    auto visit = [&count](const SceneObject& o, auto&& self) -> void {
        ++count;
        for (const auto& c : o.children()) self(*c, self);
    };
    for (auto* root : roots()) visit(*root, visit);
    return count;
}

// Brings a component's hooks in line with its current state: create once, then show or hide
// whenever visibility differs from shown_. Calling it again with nothing changed does nothing.
void World::syncComponent(Component& c) {
    SceneObject& o = *c.object_;
    if (c.destroying_) return;
    if (o.activeInHierarchy_ && !c.created_) {
        c.created_ = true;
        guarded(c, "onCreate", [&c] { c.onCreate(); });
    }
    // Worked out after onCreate, since that hook may disable the component or queue it for
    // destruction.
    bool visible = o.activeInHierarchy_ && c.enabled_ && !c.destroying_;
    if (visible && !c.shown_) {
        c.shown_ = true;
        guarded(c, "onShow", [&c] { c.onShow(); });
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.emplace_back(&c);
        }
    } else if (!visible && c.shown_) {
        c.shown_ = false;
        guarded(c, "onHide", [&c] { c.onHide(); });
    }
}

void World::runStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Swapped out first because a start hook can show other components; those land in the emptied
    // queue and start on the next call.
    batch.swap(pendingStarts_);
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->destroying_) continue;
        // A component put back keeps startQueued_ set, so syncComponent does not queue it a second
        // time when it is shown again.
        if (!c->isActiveAndEnabled() || c->object_->destroying_) {
            // Started once it is shown again.
            pendingStarts_.push_back(ref);
            continue;
        }
        c->startQueued_ = false;
        c->started_ = true;
        c->startSequence_ = ++startSequence_;
        // Keeps the list sorted by execution order, with equal orders in the order they started:
        // adding order 0 to [0, 0, 5] gives slot 2, before the 5.
        auto position =
            std::upper_bound(frameList_.begin(), frameList_.end(), c->executionOrder_,
                             [](int order, const Component* other) { return other && order < other->executionOrder_; });
        c->frameSlot_ = static_cast<std::size_t>(position - frameList_.begin());
        bool atEnd = position == frameList_.end();
        frameList_.insert(position, c);
        if (!atEnd) {
            // Everything behind the new entry moved up one place, and dropFromFrameList finds
            // components by their stored slot.
            for (std::size_t i = c->frameSlot_ + 1; i < frameList_.size(); ++i) {
                if (frameList_[i]) frameList_[i]->frameSlot_ = i;
            }
        }
        guarded(*c, "onStart", [c] { c->onStart(); });
    }
}

// State is checked just before each call, so a component hidden or queued for destruction by an
// earlier hook in the same pass is skipped.
template <typename F> void World::forEachLive(const char* hook, F&& call) {
    // Index loop: the list only grows in runStarts and only shrinks (to null slots) here.
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (!c || !c->shown_ || c->destroying_ || c->object_->destroying_) continue;
        guarded(*c, hook, [&] { call(*c); });
    }
}

void World::runPhysicsStepHooks() {
    forEachLive("onPhysicsStep", [](Component& c) { c.onPhysicsStep(); });
}

void World::runFrameHooks() {
    forEachLive("onFrame", [](Component& c) { c.onFrame(); });
}

void World::runLateFrameHooks() {
    forEachLive("onLateFrame", [](Component& c) { c.onLateFrame(); });
}

// Marking takes effect at once for the object's own components, which forEachLive then passes
// over; the memory stays valid until processDestroys. Queuing an object twice is harmless, as the
// second Ref reads empty after the first is handled.
void World::queueDestroy(SceneObject& object) {
    object.destroying_ = true;
    objectDestroyQueue_.emplace_back(&object);
}

void World::queueDestroy(Component& component) {
    if (component.destroying_) return;
    componentDestroyQueue_.emplace_back(&component);
    component.destroying_ = true;
}

// For a parent P with child C the order is: P hides, C hides, C is destroyed, listeners hear of C,
// P is destroyed, listeners hear of P. A parent's onDestroy therefore runs while its children
// still exist in memory. The loops use indexes because hooks may append components or children.
void World::runDestroyHooks(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.shown_) {
            c.shown_ = false;
            guarded(c, "onHide", [&c] { c.onHide(); });
        }
    }
    object.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < object.children_.size(); ++i) runDestroyHooks(*object.children_[i]);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_) {
            c.created_ = false;
            guarded(c, "onDestroy", [&c] { c.onDestroy(); });
        }
    }
    for (auto* listener : listeners_) listener->onObjectDestroyed(object);
}

// Leaves a null slot instead of erasing, so the slots of other components stay right and a running
// forEachLive does not skip anyone. Resetting the slot to the largest size_t makes a second call
// do nothing.
void World::dropFromFrameList(Component& c) {
    if (c.frameSlot_ < frameList_.size() && frameList_[c.frameSlot_] == &c) {
        frameList_[c.frameSlot_] = nullptr;
        frameListHasGaps_ = true;
    }
    c.frameSlot_ = static_cast<std::size_t>(-1);
}

void World::dropFromFrameList(SceneObject& object) {
    for (auto& c : object.components_) dropFromFrameList(*c);
    for (auto& child : object.children_) dropFromFrameList(*child);
}

// Hooks run while the hierarchy is still linked. The frame list holds plain pointers, so it must
// let go of every component before the release below frees them.
void World::destroyNow(SceneObject& object) {
    object.destroying_ = true;
    runDestroyHooks(object);
    dropFromFrameList(object);
    std::unique_ptr<SceneObject> owned = release(object);
    // `owned` goes out of scope here: the hierarchy is freed and every Ref to it reads empty.
}

void World::processDestroys() {
    // Each pass takes the queues as they stand, components before objects; anything hooks queue
    // for a list already taken waits for the next pass.
    for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
        if (objectDestroyQueue_.empty() && componentDestroyQueue_.empty()) break;
        std::vector<Ref<Component>> components;
        components.swap(componentDestroyQueue_);
        for (auto& ref : components) {
            Component* c = ref.get();
            // Empty when the component was already freed, for instance along with its object in an
            // earlier pass.
            if (!c) continue;
            SceneObject& owner = *c->object_;
            if (c->shown_) {
                c->shown_ = false;
                guarded(*c, "onHide", [c] { c->onHide(); });
            }
            if (c->created_) {
                c->created_ = false;
                guarded(*c, "onDestroy", [c] { c->onDestroy(); });
            }
            dropFromFrameList(*c);
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(objectDestroyQueue_);
        for (auto& ref : objects) {
            if (SceneObject* o = ref.get()) destroyNow(*o);
        }
    }
    // Closes the gaps in one go after all passes, then renumbers the slots to match the new
    // positions.
    if (frameListHasGaps_) {
        frameList_.erase(std::remove(frameList_.begin(), frameList_.end(), nullptr), frameList_.end());
        for (std::size_t i = 0; i < frameList_.size(); ++i) frameList_[i]->frameSlot_ = i;
        frameListHasGaps_ = false;
    }
}

void World::clearScene() {
    // Only marks and queues; the roots leave the list in processDestroys, so this iteration is not
    // disturbed.
    for (const auto& root : sceneRoots_) queueDestroy(*root);
    processDestroys();
}

// Scene roots go first, so their destroy hooks can still reach the persistent objects.
void World::clearAll() {
    clearScene();
    for (const auto& root : persistentRoots_) queueDestroy(*root);
    processDestroys();
    pendingStarts_.clear();
}

// Listeners are kept by address and must be removed before they die. Do not add or remove one from
// inside a listener callback, because the notifying loops iterate this vector directly. One added
// twice is told twice, and a single removeListener drops both entries.
void World::addListener(ObjectListener& listener) {
    listeners_.push_back(&listener);
}

void World::removeListener(ObjectListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void World::notifyHidden(SceneObject& object) {
    for (auto* listener : listeners_) listener->onObjectHidden(object);
}

} // namespace platform

namespace platform {

void World::notifyLayerChanged(SceneObject& object) {
    for (auto* listener : listeners_) listener->onLayerChanged(object);
}

} // namespace platform
