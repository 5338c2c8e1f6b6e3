/*
 * Lays a named set of JSON settings over the components of one object. apply() loads the sheet,
 * follows the "extends" links into a chain, then feeds each style's entries to the matching
 * components through a settings reader. The chain is resolved in full before any component is
 * touched, so a missing style or a loop leaves the object as it was. Later problems skip just the
 * entry at fault.
 */
#include "platform/ui/ui_style.hpp"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/core/json_input.hpp"
#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/settings_json.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/shadow.hpp"

namespace platform {
namespace {

// The most styles one chain may hold: eight are accepted and a ninth is refused. This is also what
// ends a loop such as A extends B extends A.
constexpr int kMaxExtends = 8;

// The object's first component of this type name; a Shadow or Outline is added when missing.
Component* componentFor(SceneObject& object, std::string_view type) {
    for (const auto& c : object.components()) {
        if (c->typeName() == type) return c.get();
    }
    if (type == Shadow::kTypeName) return &object.addComponent<Shadow>();
    if (type == Outline::kTypeName) return &object.addComponent<Outline>();
    return nullptr;
}

} // namespace

bool UiStyle::apply() {
    // No style named is not a failure, so there is nothing to log.
    if (style_.empty()) return true;
    Resources* resources = world().service<Resources>();
    const nlohmann::json* sheet = resources ? resources->loadJson(sheet_) : nullptr;
    if (!sheet || !sheet->is_object() || !sheet->contains("styles") || !(*sheet)["styles"].is_object()) {
        log::warn("ui style: sheet '{}' for '{}' is missing or has no \"styles\" object", sheet_, object().path());
        return false;
    }
    const nlohmann::json& styles = (*sheet)["styles"];
    // The chain from the style to the one it starts from, applied base first.
    std::vector<const nlohmann::json*> chain;
    std::string name = style_;
    // An empty "extends" ends the chain just as a missing one does.
    while (!name.empty()) {
        auto it = styles.find(name);
        if (it == styles.end() || !it->is_object()) {
            log::warn("ui style: '{}' is not in sheet '{}' (for '{}')", name, sheet_, object().path());
            return false;
        }
        if (static_cast<int>(chain.size()) == kMaxExtends) {
            log::warn("ui style: '{}' extends too deep (a loop?) in sheet '{}'", style_, sheet_);
            return false;
        }
        chain.push_back(&*it);
        auto extends = it->find("extends");
        if (extends == it->end()) break;
        if (!extends->is_string()) {
            log::warn("ui style: '{}' in sheet '{}' extends {}, not a style's name", name, sheet_,
                      describeJson(*extends));
            return false;
        }
        name = extends->get<std::string>();
    }
    bool whole = true;
    // Walks from the base to the named style, so the nearer one wins: a base fontSize of 32
    // followed by 40 in the style leaves 40.
    for (auto style = chain.rbegin(); style != chain.rend(); ++style) {
        for (auto entry = (*style)->begin(); entry != (*style)->end(); ++entry) {
            // This key links styles and names no component type.
            if (entry.key() == "extends") continue;
            Component* target = componentFor(object(), entry.key());
            if (!target || !entry->is_object()) {
                log::warn("ui style: '{}' sets {} that '{}' does not have", style_, entry.key(), object().path());
                whole = false;
                continue;
            }
            // Styles hold no object references: none are resolved.
            PendingReferences references;
            const std::string where = "style '" + style_ + "' " + entry.key();
            try {
                JsonSettingsReader reader(world(), *entry, where, references);
                target->settings(reader);
                // Comes after settings(), once the component has asked the reader for the keys it
                // knows.
                reader.rejectUnknownKeys();
            } catch (const SettingsError& e) {
                log::warn("ui style: {}", e.what());
                whole = false;
            }
        }
    }
    return whole;
}

// Holds just the two names; the values a style wrote belong to the components that received them.
void UiStyle::settings(SettingsVisitor& s) {
    s("style", style_);
    s("sheet", sheet_);
}

} // namespace platform
