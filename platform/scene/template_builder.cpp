/*
 * Turns JSON descriptions into detached object trees, and copies live trees by way of the same
 * JSON settings. One recursive builder makes the objects and fills their components, while
 * references between objects are set aside and assigned once the tree they are looked up in is
 * complete. A whole scene goes through the same builder in stages: begin it, step until the roots
 * are made, then finish to resolve references and take the roots out. Problems travel as
 * exceptions inside and become a log line and an empty result at the outer functions.
 */
#include "platform/scene/template_builder.hpp"

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/settings_json.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Counts levels of the recursion in `Build::object`, where a step to a child adds one just as a
// step into a template does. The root is at 0, so depth 32 is still accepted and 33 fails.
constexpr int kMaxTemplateDepth = 32;

// A problem in the description; `where` tells the reader which object or component it is in.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Built by appending: GCC 12 warns falsely (-Wrestrict) on `"x" + std::string` at -O2.
std::string quoted(const std::string& name) {
    std::string q(1, '\'');
    q.append(name).push_back('\'');
    return q;
}

// Labels an entry for error texts before its form has been checked, so it must cope with a value
// that is not an object: the third entry without a usable name becomes "#2".
std::string nameOrIndex(const json& d, std::size_t index) {
    if (d.is_object()) {
        auto it = d.find("name");
        if (it != d.end() && it->is_string()) return it->get<std::string>();
    }
    std::string label(1, '#');
    label.append(std::to_string(index));
    return label;
}

// Being `[[noreturn]]`, it lets callers go on to use a value right after the check that would have
// failed.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw BuildError(where + ": " + what);
}

// Builds objects from descriptions. One instance serves a whole file, so the object count and the
// pending references run across all its roots; `resolve` must come after the last call to
// `object`.
class Build {
public:
    Build(World& world, const ComponentRegistry& registry, const TemplateLookup& lookup, int objectBudget,
          std::string file)
        : world_(world), registry_(registry), lookup_(lookup), objectBudget_(objectBudget), file_(std::move(file)) {}

    // Makes the object for `d` with everything below it, not yet attached to a parent. A template
    // instance is built by recursing into the template's own description and then applying the
    // instance's keys on top, so those win over the template's.
    std::unique_ptr<SceneObject> object(const json& d, const std::string& where, int depth) {
        if (!d.is_object()) fail(where.empty() ? "root" : where, "expected an object description");
        if (depth > kMaxTemplateDepth) fail(where, "templates nested too deep (a template that includes itself?)");
        std::unique_ptr<SceneObject> o;
        if (auto it = d.find("template"); it != d.end()) {
            if (!it->is_string()) fail(where, "'template' must be a resource path");
            std::string path = it->get<std::string>();
            // An empty lookup function counts as "not found". The description it points to is read
            // throughout the recursion below, so it must stay valid while nested templates are
            // looked up in turn.
            const json* inner = lookup_ ? lookup_(path) : nullptr;
            if (!inner) fail(where, "template '" + path + "' not found");
            o = object(*inner, where + " <" + path + ">", depth + 1);
            // Set after the recursion, so when a template's root is itself an instance of another
            // template, the outer path replaces the inner one.
            o->setTemplateSource(path);
            // With `allowBody` false, "components" and "children" beside "template" are refused as
            // unknown keys: an instance can change the root's basic properties but not add to its
            // body.
            applyOverrides(*o, d, where, /*allowBody=*/false, depth);
        } else {
            // The depth limit does not bound the size. If each template holds the next one twice,
            // a step costs two levels and doubles the objects, so 16 steps fit and ask for 2^16 =
            // 65536 at the bottom. Instances are not counted separately, since the object inside
            // the template already is.
            if (made_ >= objectBudget_) {
                fail(where, "more than " + std::to_string(objectBudget_) +
                                " objects (templates that include each other too many times?)");
            }
            // The name is needed at creation because `applyOverrides` puts it into error texts. A
            // name that is not a string passes here as "Object" and is rejected there.
            auto name = d.find("name");
            o = world_.createDetached(name != d.end() && name->is_string() ? name->get<std::string>() : "Object");
            ++made_;
            applyOverrides(*o, d, where, /*allowBody=*/true, depth);
        }
        return o;
    }

    // Resolves object references against `root`, after the whole file is built.
    void resolve(SceneObject& root) { references_.resolve(pathResolver(root)); }

    // Objects made so far.
    int made() const { return made_; }

private:
    // Applies the keys in the order the JSON library keeps them, which is alphabetical and not the
    // file's. Children and components are therefore built before the object's own layer, tag and
    // transform are set, and a component's `settings` must not count on those.
    void applyOverrides(SceneObject& o, const json& d, const std::string& parentWhere, bool allowBody, int depth) {
        std::string ownWhere;
        // The place is empty just for the root of a single template, which is then named after the
        // object itself. `ownWhere` is declared outside so the reference has something lasting to
        // bind to.
        const std::string& where = parentWhere.empty() ? (ownWhere = quoted(o.name())) : parentWhere;
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name") {
                if (!v.is_string()) fail(where, "'name' must be a text");
                o.setName(v.get<std::string>());
            } else if (key == "active") {
                if (!v.is_boolean()) fail(where, "'active' must be true or false");
                o.setActive(v.get<bool>());
            } else if (key == "tag") {
                if (!v.is_string()) fail(where, "'tag' must be a text");
                o.setTag(v.get<std::string>());
            } else if (key == "layer") {
                layer(o, v, where);
            } else if (key == "transform") {
                transform(o, v, where);
            } else if (key == "template") {
                // Already dealt with in `object`; skipped here so that it is not reported as
                // unknown.
                continue;
            } else if (allowBody && key == "components") {
                if (!v.is_array()) fail(where, "'components' must be a list");
                for (const auto& entry : v) component(o, entry, where);
            } else if (allowBody && key == "children") {
                if (!v.is_array()) fail(where, "'children' must be a list");
                for (std::size_t i = 0; i < v.size(); ++i) {
                    std::string childWhere = where + "/" + nameOrIndex(v[i], i);
                    // The child's whole subtree is finished before it is attached. If anything in
                    // it throws, the unattached part is released by its owning pointer.
                    world_.adopt(object(v[i], childWhere, depth + 1), &o);
                }
            } else {
                fail(where, "unknown key '" + key + "'");
            }
        }
    }

    // Accepts an index or a name. The JSON library treats 3.0 as a floating-point number, so it is
    // refused even though its value is whole.
    void layer(SceneObject& o, const json& v, const std::string& where) {
        if (v.is_number_integer()) {
            std::optional<int> index = jsonToInt(v);
            if (!index || *index < 0 || *index >= Layers::kCount) {
                fail(where, "layer index " + describeJson(v) + " is out of range (0 to " +
                                std::to_string(Layers::kCount - 1) + ")");
            }
            o.setLayer(*index);
        } else if (v.is_string()) {
            // Names are looked up in the object's world, so a layer must have its name there
            // before the description is built.
            auto index = o.world().layers().byName(v.get<std::string>());
            if (!index) fail(where, "unknown layer '" + v.get<std::string>() + "'");
            o.setLayer(*index);
        } else {
            fail(where, "'layer' must be a layer name or index");
        }
    }

    // Keys that are absent leave their part alone, so an instance giving just "position" keeps the
    // rotation and scale of its template.
    void transform(SceneObject& o, const json& v, const std::string& where) {
        if (!v.is_object()) fail(where, "'transform' must be an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::function<std::string()> at = [&] { return where + " transform '" + it.key() + "'"; };
            if (it.key() == "position") {
                o.transform().setLocalPosition(readVec3(*it, at));
            } else if (it.key() == "rotation") {
                o.transform().setLocalEulerAngles(readVec3(*it, at));
            } else if (it.key() == "scale") {
                o.transform().setLocalScale(readVec3(*it, at));
            } else {
                fail(where, "unknown transform key '" + it.key() + "'");
            }
        }
    }

    // Creates the component, then lets its own `settings` pull values out of the entry. References
    // found on the way go to `references_` and stay unassigned until `resolve`.
    void component(SceneObject& o, const json& entry, const std::string& where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            fail(where, "a component needs a \"type\"");
        }
        std::string type = entry["type"].get<std::string>();
        Component* c = registry_.createOn(o, type);
        if (!c) fail(where, "unknown component type '" + type + "'");
        // The reader keeps views of `where` and `type`, which is why the type is held in a local
        // string that lives as long as the reader.
        JsonSettingsReader reader(world_, entry, where, references_, type);
        reader.setSource(file_);
        c->settings(reader);
        // Must follow `settings`, since keys are marked as taken while it runs; any earlier, valid
        // keys would be reported too.
        reader.rejectUnknownKeys();
    }

    World& world_;
    const ComponentRegistry& registry_;
    // Held by reference: the function belongs to the caller and must outlive this build.
    const TemplateLookup& lookup_;
    PendingReferences references_;
    int objectBudget_;
    std::string file_;
    int made_ = 0;
};

// Copies a live hierarchy: objects first, each component's settings written to JSON and read into a fresh
// component of the same type, then the references, which are recorded as indices into `targets_` so that two
// objects of the same name stay apart.
class Copy {
public:
    Copy(World& world, const ComponentRegistry& registry, const SceneObject& original)
        : world_(world), registry_(registry), original_(original) {}

    std::unique_ptr<SceneObject> run() {
        auto root = object(original_, quoted(original_.name()));
        // Waits until the whole tree is copied, because a reference may name an object whose copy
        // is made later than the component holding it.
        references_.resolve([this](const json& v, const std::string& where) { return counterpart(v, where); });
        return root;
    }

private:
    std::unique_ptr<SceneObject> object(const SceneObject& from, const std::string& where) {
        auto o = world_.createDetached(from.name());
        o->setTemplateSource(from.templateSource());
        // Recorded for each object copied, so `counterpart` can tell a copied target from one left
        // out.
        copies_[&from] = o.get();
        o->setTag(from.tag());
        o->setLayer(from.layer());
        o->setActive(from.activeSelf());
        o->transform().setLocalPosition(from.transform().localPosition());
        o->transform().setLocalRotation(from.transform().localRotation());
        o->transform().setLocalScale(from.transform().localScale());
        for (const auto& c : from.components()) {
            if (!c->isDestroying()) component(*o, *c, where);
        }
        for (const auto& child : from.children()) {
            // An object on its way out is left out, and references to it read as none.
            if (!child->isDestroying()) world_.adopt(object(*child, where + "/" + child->name()), o.get());
        }
        return o;
    }

    // Unlike a description with an unknown type, which fails the build, an unregistered component
    // here is skipped with a warning and the copy goes on.
    void component(SceneObject& o, Component& from, const std::string& where) {
        const std::string type(from.typeName());
        Component* c = registry_.createOn(o, type);
        if (!c) {
            log::warn("copy of {}: component {} is not registered by type name and is left out", where, type);
            return;
        }
        json entry = json::object();
        // The index is the position just filled: the first reference met gives 0, the next 1. A
        // target met twice gets two entries, which is harmless as both lead to the same object.
        // The unsigned result is what `counterpart` checks for.
        JsonSettingsWriter writer(world_, entry, [this](SceneObject& target) {
            targets_.push_back(&target);
            return json(targets_.size() - 1);
        });
        from.settings(writer);
        JsonSettingsReader reader(world_, entry, where, references_, type);
        c->settings(reader);
        // Throws, ending the whole copy, if `settings` wrote a name that it did not ask for when
        // reading, for instance one it visits only in a state the fresh component is not in.
        reader.rejectUnknownKeys();
        c->setEnabled(from.enabled());
    }

    // Decides where a copied reference points. In a copied car, a reference to its wheel becomes
    // the new wheel, one to a road outside the car stays on that same road, and one to a part of
    // the car that was not copied becomes none.
    SceneObject* counterpart(const json& v, const std::string& where) const {
        if (!v.is_number_unsigned() || v.get<std::size_t>() >= targets_.size()) fail(where, "bad reference");
        SceneObject* target = targets_[v.get<std::size_t>()];
        if (auto it = copies_.find(target); it != copies_.end()) return it->second;
        return target->isChildOf(original_) ? nullptr : target;
    }

    World& world_;
    const ComponentRegistry& registry_;
    const SceneObject& original_;
    std::map<const SceneObject*, SceneObject*> copies_;
    std::vector<SceneObject*> targets_;
    PendingReferences references_;
};

// Static because a scene build keeps a reference to its list of roots long after `beginScene`
// returns; a local list would be gone by then.
const json& emptyList() {
    static const json list = json::array();
    return list;
}

} // namespace

struct SceneBuild::State {
    // Members are initialised in declaration order, so `build` copies `file` before the member
    // `file` moves from it. Declaring `file` ahead of `build` would hand the builder a moved-from
    // string.
    State(World& world, const ComponentRegistry& registry, const TemplateLookup& lookup, int objectBudget,
          const json& roots, std::string file)
        : world(world), build(world, registry, lookup, objectBudget, file), roots(roots), file(std::move(file)),
          holder(world.createDetached("")) {}

    World& world;
    Build build;
    // Refers into the caller's description, which must stay alive and unchanged until the roots
    // are built.
    const json& roots;
    std::string file;
    // The roots are built under a holder so that references between them resolve by root name.
    std::unique_ptr<SceneObject> holder;
};

SceneBuild::SceneBuild(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here because destroying `state_` needs the full `State`, which is known just in this
// source file.
SceneBuild::~SceneBuild() = default;

std::size_t SceneBuild::rootCount() const {
    return state_->roots.size();
}

// Logs, drops the holder with the partly built roots, and returns false so that `step` can pass it
// on. The holder is null from here on, hence the check of `failed_` at the start of `step`.
bool SceneBuild::fail(const std::exception& e) {
    log::error("cannot load scene '{}': {}", state_->file, e.what());
    failed_ = true;
    state_->holder.reset();
    return false;
}

// Builds roots until this call has made at least `objectBudget` objects. A root is not split, so
// the budget can be overshot: with a budget of 10 and roots of 4, 4 and 8 objects, one call makes
// 16. True means no failure, not that the scene is complete.
bool SceneBuild::step(int objectBudget) {
    if (failed_) return false;
    // `made` runs across calls, so the difference gives this call's share.
    const int start = state_->build.made();
    try {
        while (next_ < rootCount()) {
            const json& root = state_->roots[next_];
            std::string where = quoted(nameOrIndex(root, next_));
            state_->world.adopt(state_->build.object(root, where, 0), state_->holder.get());
            ++next_;
            if (state_->build.made() - start >= objectBudget) break;
        }
    } catch (const std::exception& e) {
        return fail(e);
    }
    return true;
}

// Gives nothing unless `built()` holds. References may cross from one root to another, so they are
// resolved here, and a single one that fails discards the whole scene. The roots then leave the
// holder and pass to the caller.
std::optional<std::vector<std::unique_ptr<SceneObject>>> SceneBuild::finish() {
    if (!built()) return std::nullopt;
    try {
        state_->build.resolve(*state_->holder);
    } catch (const std::exception& e) {
        fail(e);
        return std::nullopt;
    }
    return state_->world.takeChildren(*state_->holder);
}

TemplateBuilder::TemplateBuilder(World& world, const ComponentRegistry& registry, TemplateLookup lookup)
    : world_(world), registry_(registry), lookup_(std::move(lookup)) {}

// The empty place makes error texts start with the root's own name. References resolve from this
// root, so a description cannot name objects outside it.
std::unique_ptr<SceneObject> TemplateBuilder::build(const json& description, std::string_view file) const {
    try {
        Build build(world_, registry_, lookup_, objectBudget_, std::string(file));
        auto root = build.object(description, "", 0);
        build.resolve(*root);
        return root;
    } catch (const std::exception& e) {
        log::error("cannot load '{}': {}", file, e.what());
        return nullptr;
    }
}

// Checks the outer form and builds no roots yet. The result refers to both `description` and this
// builder's `lookup_`, so neither may go away before the build has finished.
std::unique_ptr<SceneBuild> TemplateBuilder::beginScene(const json& description, std::string_view file) const {
    try {
        if (!description.is_object()) fail("scene", "expected an object with \"children\"");
        for (auto it = description.begin(); it != description.end(); ++it) {
            if (it.key() != "name" && it.key() != "children") fail("scene", "unknown key '" + it.key() + "'");
        }
        auto children = description.find("children");
        if (children != description.end() && !children->is_array()) fail("scene", "'children' must be a list");
        // Both branches are existing objects of the same type, so this binds without a temporary
        // copy that `State` would be left referring to.
        const json& roots = children == description.end() ? emptyList() : *children;
        return std::unique_ptr<SceneBuild>(new SceneBuild(
            std::make_unique<SceneBuild::State>(world_, registry_, lookup_, objectBudget_, roots, std::string(file))));
    } catch (const std::exception& e) {
        log::error("cannot load scene '{}': {}", file, e.what());
        return nullptr;
    }
}

std::optional<std::vector<std::unique_ptr<SceneObject>>> TemplateBuilder::buildScene(const json& description,
                                                                                     std::string_view file) const {
    auto build = beginScene(description, file);
    // The largest `int` as step budget runs through the roots in one call; the limit on objects
    // per file still applies through `objectBudget_`.
    if (!build || !build->step(std::numeric_limits<int>::max())) return std::nullopt;
    return build->finish();
}

// Returns a detached copy, or null after logging. The depth and object limits for descriptions are
// not applied here.
std::unique_ptr<SceneObject> TemplateBuilder::copy(const SceneObject& original) const {
    try {
        return Copy(world_, registry_, original).run();
    } catch (const std::exception& e) {
        log::error("cannot copy '{}': {}", original.path(), e.what());
        return nullptr;
    }
}

} // namespace platform
