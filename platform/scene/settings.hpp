// Scene settings: a component declares its file-settable fields once, visitors read or write them.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class SceneObject;
class Component;

// A template named by its resource path ("Zintar/Block/Coin"); an empty path names none.
struct TemplateRef {
    std::string path;

    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// A set of layers: bit i stands for layer i.
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask everything() { return {0xffffffffu}; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u) != 0; }
    bool operator==(const LayerMask&) const = default;
};

// The values a number setting may take, both ends included.
struct SettingRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();

    static constexpr SettingRange atLeast(double min) { return {min, std::numeric_limits<double>::infinity()}; }
    static constexpr SettingRange between(double min, double max) { return {min, max}; }
    constexpr bool contains(double value) const { return value >= min && value <= max; }
};

// A component's `settings(SettingsVisitor& s)` calls `s("name", field)` for every scene setting. The same
// function serves reading (a file fills the fields) and writing (the fields' current values are recorded), so
// code after a call must leave the field as it is when the value did not change.
class SettingsVisitor {
public:
    virtual ~SettingsVisitor() = default;

    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vec2& value) = 0;
    virtual void field(std::string_view name, Vec3& value) = 0;
    // Euler angles in degrees, [x, y, z], as a transform's rotation in files.
    virtual void field(std::string_view name, Quat& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    // A list of layer names (or a bit mask as an integer).
    virtual void field(std::string_view name, LayerMask& value) = 0;
    // A resource path, refused when it would leave the asset folders.
    virtual void field(std::string_view name, TemplateRef& value) = 0;
    virtual void field(std::string_view name, std::vector<int>& value) = 0;
    virtual void field(std::string_view name, std::vector<float>& value) = 0;
    virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
    // A reference to another object of the same file, given as a path from the file's root ("" is the root
    // itself, null none). `current` is the object referred to now; a reader calls `assign` once the whole file
    // is built.
    virtual void objectField(std::string_view name, SceneObject* current,
                             const std::function<void(SceneObject*)>& assign) = 0;
    // A list of such references (entries may be null).
    virtual void objectListField(std::string_view name, const std::vector<SceneObject*>& current,
                                 const std::function<void(const std::vector<SceneObject*>&)>& assign) = 0;

    // A value outside a setting's range: a reader reports it, naming where it came from; the field then keeps the
    // value it had.
    virtual void outOfRange(std::string_view /*name*/, double /*value*/, SettingRange /*range*/) {}

    template <typename T> void operator()(std::string_view name, T& value) { field(name, value); }
    // A number setting that must lie in `range` (a negative mass, a field of view past 180 degrees).
    template <typename T>
    requires std::is_same_v<T, int> || std::is_same_v<T, float>
    void operator()(std::string_view name, T& value, SettingRange range) {
        const T before = value;
        field(name, value);
        if (!range.contains(static_cast<double>(value))) {
            outOfRange(name, static_cast<double>(value), range);
            value = before;
        }
    }
    void operator()(std::string_view name, Ref<SceneObject>& ref);
    void operator()(std::string_view name, std::vector<Ref<SceneObject>>& refs);
    // A reference to a component of type T, given as the path of its object (the first T on it).
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void operator()(std::string_view name, Ref<T>& ref);
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void operator()(std::string_view name, std::vector<Ref<T>>& refs);
};

} // namespace platform
