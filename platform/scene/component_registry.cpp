/*
 * Maps type names to factories and execution orders, so that a component can be built and attached
 * from a name alone.
 */
#include "platform/scene/component_registry.hpp"

#include "platform/scene/scene_object.hpp"

namespace platform {

void ComponentRegistry::add(std::string_view typeName, int executionOrder, Factory factory) {
    // Adding a name again replaces its earlier entry; components already created are unaffected.
    entries_[std::string(typeName)] = Entry{executionOrder, std::move(factory)};
}

bool ComponentRegistry::contains(std::string_view typeName) const {
    return entries_.find(typeName) != entries_.end();
}

Component* ComponentRegistry::createOn(SceneObject& object, std::string_view typeName) const {
    auto it = entries_.find(typeName);
    if (it == entries_.end()) return nullptr;
    return &object.attachComponent(it->second.factory(), it->first, it->second.executionOrder);
}

} // namespace platform
