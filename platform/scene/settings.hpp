// Scene settings: a component declares its file-settable fields once, visitors read or write them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class SceneObject;
class Component;

// A component's `settings(SettingsVisitor& s)` calls `s("name", field)` for every scene setting.
class SettingsVisitor {
public:
    virtual ~SettingsVisitor() = default;

    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vec2& value) = 0;
    virtual void field(std::string_view name, Vec3& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    virtual void field(std::string_view name, std::vector<int>& value) = 0;
    virtual void field(std::string_view name, std::vector<float>& value) = 0;
    virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
    // A reference to another object of the same file, given as a path from the file's root
    // ("" is the root itself). `assign` receives the object once the whole file is built.
    virtual void objectField(std::string_view name, const std::function<void(SceneObject*)>& assign) = 0;

    template <typename T> void operator()(std::string_view name, T& value) { field(name, value); }
    void operator()(std::string_view name, Ref<SceneObject>& ref);
    // A reference to a component of type T on the object at the given path.
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void operator()(std::string_view name, Ref<T>& ref);
    void operator()(std::string_view name, std::vector<Ref<SceneObject>>& refs);
};

} // namespace platform
