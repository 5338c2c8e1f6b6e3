#include "platform/scene/template_builder.hpp"

#include <limits>
#include <set>
#include <stdexcept>

#include "platform/core/log.hpp"
#include "platform/scene/layers.hpp"

namespace platform {
namespace {

using nlohmann::json;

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

std::string nameOrIndex(const json& d, std::size_t index) {
    if (d.is_object()) {
        auto it = d.find("name");
        if (it != d.end() && it->is_string()) return it->get<std::string>();
    }
    std::string label(1, '#');
    label.append(std::to_string(index));
    return label;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw BuildError(where + ": " + what);
}

float number(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number");
    return v.get<float>();
}

Vec3 vec3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3) fail(where, "expected [x, y, z]");
    return {number(v[0], where), number(v[1], where), number(v[2], where)};
}

Vec2 vec2(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) fail(where, "expected [x, y]");
    return {number(v[0], where), number(v[1], where)};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color color(const json& v, const std::string& where) {
    if (v.is_string()) {
        std::string text = v.get<std::string>();
        if (!text.empty() && text[0] == '#') text.erase(0, 1);
        if (text.size() != 6 && text.size() != 8) fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < text.size() / 2; ++i) {
            int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) fail(where, "bad hex digit in colour");
            bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        fail(where, "expected a colour [r, g, b(, a)] or \"#RRGGBB\"");
    return {number(v[0], where), number(v[1], where), number(v[2], where), v.size() == 4 ? number(v[3], where) : 1.0f};
}

struct PendingReference {
    json value;
    std::function<void(SceneObject*)> assign;
    std::string where;
};

// Fills a component's settings from its JSON entry and notices keys no setting took.
class JsonSettingsReader final : public SettingsVisitor {
public:
    JsonSettingsReader(const json& entry, std::string where, std::vector<PendingReference>& references)
        : entry_(entry), where_(std::move(where)), references_(references) {}

    void field(std::string_view name, bool& value) override {
        if (auto* v = take(name)) {
            if (!v->is_boolean()) fail(at(name), "expected true or false");
            value = v->get<bool>();
        }
    }
    void field(std::string_view name, int& value) override {
        if (auto* v = take(name)) {
            if (!v->is_number_integer()) fail(at(name), "expected an integer");
            value = v->get<int>();
        }
    }
    void field(std::string_view name, float& value) override {
        if (auto* v = take(name)) value = number(*v, at(name));
    }
    void field(std::string_view name, std::string& value) override {
        if (auto* v = take(name)) {
            if (!v->is_string()) fail(at(name), "expected a text");
            value = v->get<std::string>();
        }
    }
    void field(std::string_view name, Vec2& value) override {
        if (auto* v = take(name)) value = vec2(*v, at(name));
    }
    void field(std::string_view name, Vec3& value) override {
        if (auto* v = take(name)) value = vec3(*v, at(name));
    }
    void field(std::string_view name, Color& value) override {
        if (auto* v = take(name)) value = color(*v, at(name));
    }
    void field(std::string_view name, std::vector<int>& value) override {
        if (auto* v = take(name)) {
            value.clear();
            for (const auto& e : array(*v, name)) {
                if (!e.is_number_integer()) fail(at(name), "expected integers");
                value.push_back(e.get<int>());
            }
        }
    }
    void field(std::string_view name, std::vector<float>& value) override {
        if (auto* v = take(name)) {
            value.clear();
            for (const auto& e : array(*v, name)) value.push_back(number(e, at(name)));
        }
    }
    void field(std::string_view name, std::vector<std::string>& value) override {
        if (auto* v = take(name)) {
            value.clear();
            for (const auto& e : array(*v, name)) {
                if (!e.is_string()) fail(at(name), "expected texts");
                value.push_back(e.get<std::string>());
            }
        }
    }
    void field(std::string_view name, std::vector<Vec3>& value) override {
        if (auto* v = take(name)) {
            value.clear();
            for (const auto& e : array(*v, name)) value.push_back(vec3(e, at(name)));
        }
    }
    void objectField(std::string_view name, const std::function<void(SceneObject*)>& assign) override {
        if (auto* v = take(name)) {
            if (!v->is_string() && !v->is_array()) fail(at(name), "expected an object path or a list of paths");
            references_.push_back({*v, assign, at(name)});
        }
    }

    void rejectUnknownKeys() const {
        for (auto it = entry_.begin(); it != entry_.end(); ++it) {
            if (it.key() != "type" && !taken_.count(it.key())) fail(where_, "unknown setting '" + it.key() + "'");
        }
    }

private:
    const json* take(std::string_view name) {
        auto it = entry_.find(name);
        if (it == entry_.end()) return nullptr;
        taken_.insert(std::string(name));
        return &*it;
    }
    const json& array(const json& v, std::string_view name) const {
        if (!v.is_array()) fail(at(name), "expected a list");
        return v;
    }
    std::string at(std::string_view name) const { return where_ + " setting '" + std::string(name) + "'"; }

    const json& entry_;
    std::string where_;
    std::vector<PendingReference>& references_;
    std::set<std::string, std::less<>> taken_;
};

class Build {
public:
    Build(World& world, const ComponentRegistry& registry, const TemplateLookup& lookup)
        : world_(world), registry_(registry), lookup_(lookup) {}

    std::unique_ptr<SceneObject> object(const json& d, const std::string& where, int depth) {
        if (!d.is_object()) fail(where.empty() ? "root" : where, "expected an object description");
        if (depth > kMaxTemplateDepth) fail(where, "templates nested too deep (a template that includes itself?)");
        std::unique_ptr<SceneObject> o;
        if (auto it = d.find("template"); it != d.end()) {
            if (!it->is_string()) fail(where, "'template' must be a resource path");
            std::string path = it->get<std::string>();
            const json* inner = lookup_ ? lookup_(path) : nullptr;
            if (!inner) fail(where, "template '" + path + "' not found");
            o = object(*inner, where + " <" + path + ">", depth + 1);
            applyOverrides(*o, d, where, /*allowBody=*/false, depth);
        } else {
            o = world_.createDetached(d.value("name", std::string("Object")));
            ++made_;
            applyOverrides(*o, d, where, /*allowBody=*/true, depth);
        }
        return o;
    }

    // Resolves object references against `root`, after the whole file is built.
    void resolve(SceneObject& root) {
        for (auto& r : references_) {
            auto one = [&](const json& v) {
                if (!v.is_string()) fail(r.where, "expected an object path");
                std::string path = v.get<std::string>();
                SceneObject* target = path.empty() ? &root : root.find(path);
                if (!target) fail(r.where, "no object at '" + path + "'");
                r.assign(target);
            };
            if (r.value.is_array()) {
                for (const auto& v : r.value) one(v);
            } else {
                one(r.value);
            }
        }
        references_.clear();
    }

    // Objects made so far.
    int made() const { return made_; }

private:
    void applyOverrides(SceneObject& o, const json& d, const std::string& parentWhere, bool allowBody, int depth) {
        std::string where = parentWhere.empty() ? quoted(o.name()) : parentWhere;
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
                continue;
            } else if (allowBody && key == "components") {
                if (!v.is_array()) fail(where, "'components' must be a list");
                for (const auto& entry : v) component(o, entry, where);
            } else if (allowBody && key == "children") {
                if (!v.is_array()) fail(where, "'children' must be a list");
                for (std::size_t i = 0; i < v.size(); ++i) {
                    std::string childWhere = where + "/" + nameOrIndex(v[i], i);
                    world_.adopt(object(v[i], childWhere, depth + 1), &o);
                }
            } else {
                fail(where, "unknown key '" + key + "'");
            }
        }
    }

    void layer(SceneObject& o, const json& v, const std::string& where) {
        if (v.is_number_integer()) {
            int index = v.get<int>();
            if (index < 0 || index >= Layers::kCount) fail(where, "layer index out of range");
            o.setLayer(index);
        } else if (v.is_string()) {
            auto index = Layers::byName(v.get<std::string>());
            if (!index) fail(where, "unknown layer '" + v.get<std::string>() + "'");
            o.setLayer(*index);
        } else {
            fail(where, "'layer' must be a layer name or index");
        }
    }

    void transform(SceneObject& o, const json& v, const std::string& where) {
        if (!v.is_object()) fail(where, "'transform' must be an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string at = where + " transform '" + it.key() + "'";
            if (it.key() == "position") {
                o.transform().setLocalPosition(vec3(*it, at));
            } else if (it.key() == "rotation") {
                o.transform().setLocalEulerAngles(vec3(*it, at));
            } else if (it.key() == "scale") {
                o.transform().setLocalScale(vec3(*it, at));
            } else {
                fail(where, "unknown transform key '" + it.key() + "'");
            }
        }
    }

    void component(SceneObject& o, const json& entry, const std::string& where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            fail(where, "a component needs a \"type\"");
        }
        std::string type = entry["type"].get<std::string>();
        Component* c = registry_.createOn(o, type);
        if (!c) fail(where, "unknown component type '" + type + "'");
        JsonSettingsReader reader(entry, where + " " + type, references_);
        c->settings(reader);
        reader.rejectUnknownKeys();
    }

    World& world_;
    const ComponentRegistry& registry_;
    const TemplateLookup& lookup_;
    std::vector<PendingReference> references_;
    int made_ = 0;
};

const json& emptyList() {
    static const json list = json::array();
    return list;
}

} // namespace

struct SceneBuild::State {
    State(World& world, const ComponentRegistry& registry, const TemplateLookup& lookup, const json& roots,
          std::string file)
        : world(world), build(world, registry, lookup), roots(roots), file(std::move(file)),
          holder(world.createDetached("")) {}

    World& world;
    Build build;
    const json& roots;
    std::string file;
    // The roots are built under a holder so that references between them resolve by root name.
    std::unique_ptr<SceneObject> holder;
};

SceneBuild::SceneBuild(std::unique_ptr<State> state) : state_(std::move(state)) {}

SceneBuild::~SceneBuild() = default;

std::size_t SceneBuild::rootCount() const {
    return state_->roots.size();
}

bool SceneBuild::fail(const std::exception& e) {
    log::error("cannot load scene '{}': {}", state_->file, e.what());
    failed_ = true;
    state_->holder.reset();
    return false;
}

bool SceneBuild::step(int objectBudget) {
    if (failed_) return false;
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

std::unique_ptr<SceneObject> TemplateBuilder::build(const json& description, std::string_view file) const {
    try {
        Build build(world_, registry_, lookup_);
        auto root = build.object(description, "", 0);
        build.resolve(*root);
        return root;
    } catch (const std::exception& e) {
        log::error("cannot load '{}': {}", file, e.what());
        return nullptr;
    }
}

std::unique_ptr<SceneBuild> TemplateBuilder::beginScene(const json& description, std::string_view file) const {
    try {
        if (!description.is_object()) fail("scene", "expected an object with \"children\"");
        for (auto it = description.begin(); it != description.end(); ++it) {
            if (it.key() != "name" && it.key() != "children") fail("scene", "unknown key '" + it.key() + "'");
        }
        auto children = description.find("children");
        if (children != description.end() && !children->is_array()) fail("scene", "'children' must be a list");
        const json& roots = children == description.end() ? emptyList() : *children;
        return std::unique_ptr<SceneBuild>(
            new SceneBuild(std::make_unique<SceneBuild::State>(world_, registry_, lookup_, roots, std::string(file))));
    } catch (const std::exception& e) {
        log::error("cannot load scene '{}': {}", file, e.what());
        return nullptr;
    }
}

std::optional<std::vector<std::unique_ptr<SceneObject>>> TemplateBuilder::buildScene(const json& description,
                                                                                     std::string_view file) const {
    auto build = beginScene(description, file);
    if (!build || !build->step(std::numeric_limits<int>::max())) return std::nullopt;
    return build->finish();
}

} // namespace platform
