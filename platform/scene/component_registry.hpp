// Creates components by the type names that scene and template files use (each application has one).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers T under T::kTypeName (with T::kExecutionOrder when it has one).
    template <typename T> void add() {
        static_assert(
            requires { T::kTypeName; }, "a registered component needs a kTypeName");
        add(componentTypeName<T>(), componentExecutionOrder<T>(), [] { return std::make_unique<T>(); });
    }
    void add(std::string_view typeName, int executionOrder, Factory factory);
    bool contains(std::string_view typeName) const;
    // Creates the component and adds it to `object`; nullptr for an unknown type name.
    Component* createOn(SceneObject& object, std::string_view typeName) const;

private:
    struct Entry {
        int executionOrder;
        Factory factory;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace platform
