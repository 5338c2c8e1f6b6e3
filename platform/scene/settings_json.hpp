// Components' scene settings to and from JSON in the form scene and template files use.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/settings.hpp"

namespace platform {

class World;

// A setting the reader cannot take; the text names where it is and what is wrong.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the writer records an object reference (a path from the file's root; null when it cannot be named).
using ReferenceEncoder = std::function<nlohmann::json(SceneObject& target)>;
// How a recorded reference is found again; throws SettingsError (naming `where`) when it names nothing.
// Null entries never reach it: they read as no object.
using ReferenceResolver = std::function<SceneObject*(const nlohmann::json& value, const std::string& where)>;

// The path of `target` from `root` ("" for the root itself), or null when it is not `root` or below it.
nlohmann::json pathFromRoot(const SceneObject& root, const SceneObject& target);
// Finds paths written by `pathFromRoot` below `root`.
ReferenceResolver pathResolver(SceneObject& root);

// [x, y, z] numbers; throws SettingsError naming `where` otherwise.
Vec3 readVec3(const nlohmann::json& value, const std::string& where);
// The same with the place written out only when the value is wrong.
Vec3 readVec3(const nlohmann::json& value, const std::function<std::string()>& where);

// Object references met while reading, assigned once every object they may name exists.
class PendingReferences {
public:
    void add(nlohmann::json value, std::function<void(SceneObject*)> assign, std::string where);
    void addList(nlohmann::json value, std::function<void(const std::vector<SceneObject*>&)> assign, std::string where);
    // Resolves and assigns every reference in the order they were met, then forgets them.
    void resolve(const ReferenceResolver& resolver);

private:
    struct Entry {
        nlohmann::json value;
        std::function<void(SceneObject*)> assignOne;
        std::function<void(const std::vector<SceneObject*>&)> assignList;
        std::string where;
    };
    std::vector<Entry> entries_;
};

// Fills a component's settings from its JSON entry ({"type": "RigidBody", "mass": 2, ...}); keys the entry
// lacks leave their fields alone. Throws SettingsError on a value of the wrong form.
class JsonSettingsReader final : public SettingsVisitor {
public:
    // `where`, then `detail`, prefix error texts ("'Block'", "RigidBody"); both must outlive the reader, and are
    // joined only when an error is reported. References go to `references`.
    JsonSettingsReader(const World& world, const nlohmann::json& entry, std::string_view where,
                       PendingReferences& references, std::string_view detail = {});

    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, Vec2& value) override;
    void field(std::string_view name, Vec3& value) override;
    void field(std::string_view name, Quat& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, LayerMask& value) override;
    void field(std::string_view name, TemplateRef& value) override;
    void field(std::string_view name, std::vector<int>& value) override;
    void field(std::string_view name, std::vector<float>& value) override;
    void field(std::string_view name, std::vector<std::string>& value) override;
    void field(std::string_view name, std::vector<Vec3>& value) override;
    void objectField(std::string_view name, SceneObject* current,
                     const std::function<void(SceneObject*)>& assign) override;
    void objectListField(std::string_view name, const std::vector<SceneObject*>& current,
                         const std::function<void(const std::vector<SceneObject*>&)>& assign) override;

    // Logs an error naming the file (see setSource), the object and the setting; the field keeps its value.
    void outOfRange(std::string_view name, double value, SettingRange range) override;

    // The file the entry comes from, for the errors that do not stop the build (values out of range).
    void setSource(std::string source) { source_ = std::move(source); }

    // Throws SettingsError for a key of the entry that no setting took ("type" aside).
    void rejectUnknownKeys() const;

private:
    const nlohmann::json* take(std::string_view name);
    const nlohmann::json& list(const nlohmann::json& value, std::string_view name) const;
    std::string at(std::string_view name) const;
    auto placeOf(std::string_view name) const;

    const World& world_;
    const nlohmann::json& entry_;
    std::string where() const;

    std::string_view where_;
    std::string_view detail_;
    std::string source_;
    PendingReferences& references_;
    // The entry's values some setting took (an entry has a handful of keys).
    std::vector<const nlohmann::json*> taken_;
};

// Records a component's current settings into a JSON object, in the form the reader takes back: numbers,
// [x, y(, z)] lists, colours as [r, g, b, a], rotations as Euler degrees, layer masks as layer names
// (an integer when a layer in it has no name), references as the encoder gives them.
class JsonSettingsWriter final : public SettingsVisitor {
public:
    JsonSettingsWriter(const World& world, nlohmann::json& out, ReferenceEncoder encode);

    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, Vec2& value) override;
    void field(std::string_view name, Vec3& value) override;
    void field(std::string_view name, Quat& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, LayerMask& value) override;
    void field(std::string_view name, TemplateRef& value) override;
    void field(std::string_view name, std::vector<int>& value) override;
    void field(std::string_view name, std::vector<float>& value) override;
    void field(std::string_view name, std::vector<std::string>& value) override;
    void field(std::string_view name, std::vector<Vec3>& value) override;
    void objectField(std::string_view name, SceneObject* current,
                     const std::function<void(SceneObject*)>& assign) override;
    void objectListField(std::string_view name, const std::vector<SceneObject*>& current,
                         const std::function<void(const std::vector<SceneObject*>&)>& assign) override;

private:
    nlohmann::json& slot(std::string_view name);
    nlohmann::json reference(SceneObject* target) const;

    const World& world_;
    nlohmann::json& out_;
    ReferenceEncoder encode_;
};

} // namespace platform
