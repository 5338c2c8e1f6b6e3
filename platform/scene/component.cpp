/*
 * Connects a component to the world of its object: facilities are looked up there on each call,
 * and changes of state are handed to it. The facility getters go through object_ without a check,
 * so they need an attached component, whereas setEnabled, isActiveAndEnabled and destroy also work
 * without one.
 */
#include "platform/scene/component.hpp"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace platform {

std::uint32_t Component::indexOfDynamicType(const Component& component) {
    // Worlds may be built off the frame thread, so the numbering is shared under a lock; it is asked once per
    // component.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> indices;
    const std::lock_guard lock(mutex);
    const auto [it, added] =
        indices.try_emplace(std::type_index(typeid(component)), static_cast<std::uint32_t>(indices.size() + 1));
    return it->second;
}

Transform& Component::transform() const {
    return object_->transform();
}

World& Component::world() const {
    return object_->world();
}

TweenManager& Component::tweens() const {
    return world().require<TweenManager>();
}

KeyValueStore& Component::store() const {
    return world().require<KeyValueStore>();
}

Resources& Component::resources() const {
    return world().require<Resources>();
}

Templates& Component::templates() const {
    return world().require<Templates>();
}

Device& Component::device() const {
    return world().require<Device>();
}

HttpClient& Component::http() const {
    return world().require<HttpClient>();
}

Random& Component::random() const {
    return world().random();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object only the flag changes.
    if (object_) object_->world().syncComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_ && object_->activeInHierarchy();
}

void Component::destroy() {
    // Only queues the removal, so the component still exists when this returns.
    if (object_) object_->world().queueDestroy(*this);
}

void SettingsVisitor::operator()(std::string_view name, Ref<SceneObject>& ref) {
    // The visitor gets the current object and a setter; the setter holds ref by reference and must
    // not outlive it.
    objectField(name, ref.get(), [&ref](SceneObject* o) { ref = Ref<SceneObject>(o); });
}

void SettingsVisitor::operator()(std::string_view name, std::vector<Ref<SceneObject>>& refs) {
    std::vector<SceneObject*> current;
    current.reserve(refs.size());
    // An empty reference goes in as null, so positions in the list are kept.
    for (const auto& r : refs) current.push_back(r.get());
    objectListField(name, current,
                    [&refs](const std::vector<SceneObject*>& objects) { refs.assign(objects.begin(), objects.end()); });
}

} // namespace platform
