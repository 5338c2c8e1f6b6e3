/*
 * Keeps a table of 32 names in which a layer's index is also its bit in a mask. Lookups scan the
 * table from index 0, masks are built from those lookups, and define and resetToDefaults change
 * what later lookups find.
 */
#include "platform/scene/layers.hpp"

#include "platform/core/log.hpp"

namespace platform {
namespace {

std::array<std::string, Layers::kCount> defaultNames() {
    std::array<std::string, Layers::kCount> names{};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

} // namespace

Layers::Layers() : names_(defaultNames()) {}

std::optional<int> Layers::byName(std::string_view name) const {
    // Unnamed slots hold an empty string, so an empty name would otherwise match the first of
    // them, index 3 in the built-in table.
    if (name.empty()) return std::nullopt;
    const auto& table = names_;
    for (int i = 0; i < kCount; ++i) {
        if (table[static_cast<std::size_t>(i)] == name) return i;
    }
    return std::nullopt;
}

std::string_view Layers::name(int index) const {
    if (index < 0 || index >= kCount) return {};
    return names_[static_cast<std::size_t>(index)];
}

bool Layers::define(int index, std::string_view name) {
    if (index < 0 || index >= kCount) {
        log::warn("layer index {} out of range for '{}'", index, name);
        return false;
    }
    names_[static_cast<std::size_t>(index)] = std::string(name);
    return true;
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) const {
    std::uint32_t m = 0;
    for (auto n : layerNames) {
        if (auto index = byName(n)) {
            // An index below 32 keeps the shift in range; with the built-in names, "Default" and
            // "UI" give 1 | 32 = 33.
            m |= 1u << *index;
        } else {
            log::warn("unknown layer '{}' left out of a layer mask", n);
        }
    }
    return m;
}

void Layers::resetToDefaults() {
    names_ = defaultNames();
}

} // namespace platform
