/*
 * Moves component settings between JSON and fields through the SettingsVisitor calls. The reader
 * looks up each named key, checks its type and throws SettingsError with the place on a bad value;
 * an absent key leaves its field as it was. Object references cannot be settled while the tree is
 * still being built, so the reader queues them in PendingReferences, and resolve runs afterwards
 * with a resolver such as pathResolver. rejectUnknownKeys belongs after the fields have been
 * visited. The writer fills a JSON object with the same keys, using an encoder for references.
 */
#include "platform/scene/settings_json.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/color_parse.hpp"
#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/resource_path.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/world.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Layer names ↔ indices for settings: the one place that asks the layer table.
std::optional<int> layerIndex(const World& world, std::string_view name) {
    return world.layers().byName(name);
}
std::string_view layerName(const World& world, int index) {
    return world.layers().name(index);
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw SettingsError(where + ": " + what);
}

// The place an error names, written out only when one is reported: a text, or a function making it.
std::string placeText(const std::string& where) {
    return where;
}
template <typename MakePlace> std::string placeText(const MakePlace& where) {
    return where();
}
template <typename Place> [[noreturn]] void failAt(const Place& where, const std::string& what) {
    fail(placeText(where), what);
}

template <typename Place> float number(const json& v, const Place& where) {
    // Type and range are told apart in the error: a text is no number, while 1e39 is one that a
    // float cannot hold.
    if (!v.is_number()) failAt(where, "expected a number");
    std::optional<float> f = jsonToFloat(v);
    if (!f) failAt(where, describeJson(v) + " is beyond the range of a float");
    return *f;
}

template <typename Place> int integer(const json& v, const Place& where) {
    // A number written as 2.0 is a floating-point value in the JSON library and is refused here.
    if (!v.is_number_integer()) failAt(where, "expected an integer");
    std::optional<int> n = jsonToInt(v);
    if (!n) failAt(where, describeJson(v) + " is out of the integer range");
    return *n;
}

std::string rangeText(SettingRange range) {
    if (range.max == std::numeric_limits<double>::infinity()) return fmt::format("{} or more", range.min);
    if (range.min == -std::numeric_limits<double>::infinity()) return fmt::format("{} or less", range.max);
    return fmt::format("from {} to {}", range.min, range.max);
}

template <typename Place> Vec2 vec2(const json& v, const Place& where) {
    if (!v.is_array() || v.size() != 2) failAt(where, "expected [x, y]");
    return {number(v[0], where), number(v[1], where)};
}

template <typename Place> Vec3 vec3(const json& v, const Place& where) {
    if (!v.is_array() || v.size() != 3) failAt(where, "expected [x, y, z]");
    return {number(v[0], where), number(v[1], where), number(v[2], where)};
}

template <typename Place> Color color(const json& v, const Place& where) {
    if (v.is_string()) {
        if (auto parsed = parseHexColor(v.get<std::string>())) return Color(*parsed);
        failAt(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        failAt(where, "expected a colour [r, g, b(, a)] or \"#RRGGBB\"");
    // Three numbers leave alpha at 1, so [1, 0, 0] is opaque red; components are not clamped here.
    return {number(v[0], where), number(v[1], where), number(v[2], where), v.size() == 4 ? number(v[3], where) : 1.0f};
}

json triple(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

} // namespace

// Climbs from target to root, putting each name in front: a Score below BG gives "BG/Score". The
// root itself gives an empty path, and a target outside root runs past the top and gives JSON
// null.
json pathFromRoot(const SceneObject& root, const SceneObject& target) {
    std::string path;
    for (const SceneObject* o = &target; o != &root; o = o->parent()) {
        if (!o) return nullptr;
        path = path.empty() ? o->name() : o->name() + "/" + path;
    }
    return path;
}

// The returned function keeps a reference to root, so root must outlive it. It turns the texts of
// pathFromRoot back into objects; resolve handles null before calling it.
ReferenceResolver pathResolver(SceneObject& root) {
    return [&root](const json& value, const std::string& where) -> SceneObject* {
        if (!value.is_string()) fail(where, "expected an object path");
        const std::string path = value.get<std::string>();
        SceneObject* target = path.empty() ? &root : root.find(path);
        if (!target) fail(where, "no object at '" + path + "'");
        return target;
    };
}

Vec3 readVec3(const json& v, const std::string& where) {
    return vec3(v, where);
}

Vec3 readVec3(const json& v, const std::function<std::string()>& where) {
    return vec3(v, where);
}

// The entry owns its value, callback and place text, so resolve can run after the JSON and the
// reader are gone. Whatever the callback refers to, such as the component's field, must still
// exist then.
void PendingReferences::add(json value, std::function<void(SceneObject*)> assign, std::string where) {
    entries_.push_back({std::move(value), std::move(assign), {}, std::move(where)});
}

void PendingReferences::addList(json value, std::function<void(const std::vector<SceneObject*>&)> assign,
                                std::string where) {
    entries_.push_back({std::move(value), {}, std::move(assign), std::move(where)});
}

// Run it once every object exists. A resolver that throws ends the loop early, with the remaining
// entries unassigned and the queue not cleared.
void PendingReferences::resolve(const ReferenceResolver& resolver) {
    auto one = [&resolver](const json& v, const std::string& where) {
        return v.is_null() ? nullptr : resolver(v, where);
    };
    for (const Entry& e : entries_) {
        if (e.assignOne) {
            e.assignOne(one(e.value, e.where));
            continue;
        }
        std::vector<SceneObject*> objects;
        if (e.value.is_array()) {
            for (const auto& v : e.value) objects.push_back(one(v, e.where));
        } else if (!e.value.is_null()) {
            // A lone path counts as a list of one, and null as an empty list.
            objects.push_back(one(e.value, e.where));
        }
        e.assignList(objects);
    }
    entries_.clear();
}

JsonSettingsReader::JsonSettingsReader(const World& world, const json& entry, std::string_view where,
                                       PendingReferences& references, std::string_view detail)
    : world_(world), entry_(entry), where_(where), detail_(detail), references_(references) {}

std::string JsonSettingsReader::where() const {
    std::string text(where_);
    if (!detail_.empty()) text.append(" ").append(detail_);
    return text;
}

// The setting's place for an error, written out only if one is reported.
auto JsonSettingsReader::placeOf(std::string_view name) const {
    // The closure holds this reader and a view of name, so it is only good for the length of the
    // field call.
    return [this, name] { return at(name); };
}

void JsonSettingsReader::field(std::string_view name, bool& value) {
    if (auto* v = take(name)) {
        if (!v->is_boolean()) fail(at(name), "expected true or false");
        value = v->get<bool>();
    }
}

void JsonSettingsReader::field(std::string_view name, int& value) {
    if (auto* v = take(name)) value = integer(*v, placeOf(name));
}

void JsonSettingsReader::field(std::string_view name, float& value) {
    if (auto* v = take(name)) value = number(*v, placeOf(name));
}

void JsonSettingsReader::field(std::string_view name, std::string& value) {
    if (auto* v = take(name)) {
        if (!v->is_string()) fail(at(name), "expected a text");
        value = v->get<std::string>();
    }
}

void JsonSettingsReader::field(std::string_view name, Vec2& value) {
    if (auto* v = take(name)) value = vec2(*v, placeOf(name));
}

void JsonSettingsReader::field(std::string_view name, Vec3& value) {
    if (auto* v = take(name)) value = vec3(*v, placeOf(name));
}

void JsonSettingsReader::field(std::string_view name, Quat& value) {
    if (auto* v = take(name)) value = Quat::euler(vec3(*v, placeOf(name)));
}

void JsonSettingsReader::field(std::string_view name, Color& value) {
    if (auto* v = take(name)) value = color(*v, placeOf(name));
}

void JsonSettingsReader::field(std::string_view name, LayerMask& value) {
    auto* v = take(name);
    if (!v) return;
    if (v->is_number_integer()) {
        // The JSON parser stores non-negative integers as unsigned, so this turns away negatives,
        // and the comparison stops 4294967296 before the cast would cut it to 0.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() <= 0xffffffffu) {
            value.bits = static_cast<std::uint32_t>(v->get<std::uint64_t>());
            return;
        }
        fail(at(name), "a layer mask must be between 0 and 4294967295");
    }
    if (!v->is_array()) fail(at(name), "expected a list of layer names or a mask");
    // Collected aside so that an unknown name leaves the field untouched. With the built-in names,
    // ["Default", "UI"] sets bits 0 and 5, which is 33, and an empty list gives an empty mask.
    LayerMask mask;
    for (const auto& e : *v) {
        if (!e.is_string()) fail(at(name), "expected layer names");
        auto index = layerIndex(world_, e.get<std::string>());
        if (!index) fail(at(name), "unknown layer '" + e.get<std::string>() + "'");
        mask.bits |= 1u << *index;
    }
    value = mask;
}

void JsonSettingsReader::field(std::string_view name, TemplateRef& value) {
    if (auto* v = take(name)) {
        if (!v->is_string()) fail(at(name), "expected a template path");
        std::string path = v->get<std::string>();
        if (!path.empty() && !isSafeResourcePath(path)) {
            fail(at(name), "template path '" + path + "' would leave the asset folders");
        }
        value.path = std::move(path);
    }
}

void JsonSettingsReader::field(std::string_view name, std::vector<int>& value) {
    if (auto* v = take(name)) {
        // The file's list replaces the old elements instead of adding to them, and [] empties the
        // field.
        value.clear();
        for (const auto& e : list(*v, name)) {
            if (!e.is_number_integer()) fail(at(name), "expected integers");
            value.push_back(integer(e, placeOf(name)));
        }
    }
}

void JsonSettingsReader::field(std::string_view name, std::vector<float>& value) {
    if (auto* v = take(name)) {
        value.clear();
        for (const auto& e : list(*v, name)) value.push_back(number(e, placeOf(name)));
    }
}

void JsonSettingsReader::field(std::string_view name, std::vector<std::string>& value) {
    if (auto* v = take(name)) {
        value.clear();
        for (const auto& e : list(*v, name)) {
            if (!e.is_string()) fail(at(name), "expected texts");
            value.push_back(e.get<std::string>());
        }
    }
}

void JsonSettingsReader::field(std::string_view name, std::vector<Vec3>& value) {
    if (auto* v = take(name)) {
        value.clear();
        // Each point must itself be a list of three numbers, as in [[0, 0, 0], [1, 2, 0]]; a flat
        // list of numbers is refused.
        for (const auto& e : list(*v, name)) value.push_back(vec3(e, placeOf(name)));
    }
}

void JsonSettingsReader::objectField(std::string_view name, SceneObject*,
                                     const std::function<void(SceneObject*)>& assign) {
    if (auto* v = take(name)) {
        // Caught now, because resolve passes a single reference's value whole to the resolver. A
        // null gets through and resolves to no object.
        if (v->is_array()) fail(at(name), "expected one object path, not a list");
        references_.add(*v, assign, at(name));
    }
}

void JsonSettingsReader::objectListField(std::string_view name, const std::vector<SceneObject*>&,
                                         const std::function<void(const std::vector<SceneObject*>&)>& assign) {
    // The shape is not checked here, since resolve also takes a lone path or null.
    if (auto* v = take(name)) references_.addList(*v, assign, at(name));
}

void JsonSettingsReader::outOfRange(std::string_view name, double value, SettingRange range) {
    // Logs instead of throwing, so loading goes on; SettingsVisitor's ranged call puts the old
    // value back afterwards.
    log::error("{}{}: {} is out of range ({}); the setting keeps its value",
               source_.empty() ? std::string() : "'" + source_ + "' ", at(name), value, rangeText(range));
}

// Call it after the component's settings have been visited; before that no key has been taken, and
// the first one other than "type" would be refused.
void JsonSettingsReader::rejectUnknownKeys() const {
    for (auto it = entry_.begin(); it != entry_.end(); ++it) {
        // Keys are matched by the address of their value, which take recorded, so two settings
        // with equal values are not confused.
        if (it.key() != "type" && std::find(taken_.begin(), taken_.end(), &*it) == taken_.end())
            fail(where(), "unknown setting '" + it.key() + "'");
    }
}

const json* JsonSettingsReader::take(std::string_view name) {
    auto it = entry_.find(name);
    if (it == entry_.end()) return nullptr;
    // Recorded before the value is checked, so a key counts as known once a field asks for it,
    // whatever it holds.
    taken_.push_back(&*it);
    return &*it;
}

const json& JsonSettingsReader::list(const json& v, std::string_view name) const {
    if (!v.is_array()) fail(at(name), "expected a list");
    return v;
}

// With the place "Player" and the detail "Mover", the setting speed reads as "Player Mover setting
// 'speed'".
std::string JsonSettingsReader::at(std::string_view name) const {
    return where() + " setting '" + std::string(name) + "'";
}

JsonSettingsWriter::JsonSettingsWriter(const World& world, json& out, ReferenceEncoder encode)
    : world_(world), out_(out), encode_(std::move(encode)) {}

json& JsonSettingsWriter::slot(std::string_view name) {
    // operator[] adds a missing key or gives the existing one, so writing a name twice keeps the
    // later value. The output must be an object or null, because the JSON library throws on other
    // types.
    return out_[std::string(name)];
}

json JsonSettingsWriter::reference(SceneObject* target) const {
    // With no encoder, a reference is written as null, the same as an empty one.
    return target && encode_ ? encode_(*target) : json(nullptr);
}

void JsonSettingsWriter::field(std::string_view name, bool& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, int& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, float& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, std::string& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, Vec2& value) {
    slot(name) = json::array({value.x, value.y});
}

void JsonSettingsWriter::field(std::string_view name, Vec3& value) {
    slot(name) = triple(value);
}

void JsonSettingsWriter::field(std::string_view name, Quat& value) {
    // Euler angles are not unique, so a rotation read from a file may be written back as different
    // numbers that mean the same turn.
    slot(name) = triple(value.eulerAngles());
}

void JsonSettingsWriter::field(std::string_view name, Color& value) {
    slot(name) = json::array({value.r, value.g, value.b, value.a});
}

void JsonSettingsWriter::field(std::string_view name, LayerMask& value) {
    json names = json::array();
    for (int i = 0; i < 32; ++i) {
        if (!value.contains(i)) continue;
        std::string_view layer = layerName(world_, i);
        // One set bit without a name means a list of names cannot describe the mask, so the whole
        // mask is written as an integer. With the built-in names, 33 becomes ["Default", "UI"],
        // while 9 stays 9 because layer 3 is unnamed.
        if (layer.empty()) {
            slot(name) = value.bits;
            return;
        }
        names.push_back(std::string(layer));
    }
    slot(name) = std::move(names);
}

void JsonSettingsWriter::field(std::string_view name, TemplateRef& value) {
    slot(name) = value.path;
}

void JsonSettingsWriter::field(std::string_view name, std::vector<int>& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, std::vector<float>& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, std::vector<std::string>& value) {
    slot(name) = value;
}

void JsonSettingsWriter::field(std::string_view name, std::vector<Vec3>& value) {
    // Starting from an array makes an empty vector come out as [] and not as null.
    json points = json::array();
    for (Vec3 p : value) points.push_back(triple(p));
    slot(name) = std::move(points);
}

void JsonSettingsWriter::objectField(std::string_view name, SceneObject* current,
                                     const std::function<void(SceneObject*)>&) {
    slot(name) = reference(current);
}

void JsonSettingsWriter::objectListField(std::string_view name, const std::vector<SceneObject*>& current,
                                         const std::function<void(const std::vector<SceneObject*>&)>&) {
    json refs = json::array();
    // Empty references are written as null and not dropped, so the other entries keep their
    // positions.
    for (SceneObject* target : current) refs.push_back(reference(target));
    slot(name) = std::move(refs);
}

} // namespace platform
