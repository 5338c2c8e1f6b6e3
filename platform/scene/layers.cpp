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

std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> table = defaultNames();
    return table;
}

} // namespace

std::optional<int> Layers::byName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const auto& table = names();
    for (int i = 0; i < kCount; ++i) {
        if (table[static_cast<std::size_t>(i)] == name) return i;
    }
    return std::nullopt;
}

std::string_view Layers::name(int index) {
    if (index < 0 || index >= kCount) return {};
    return names()[static_cast<std::size_t>(index)];
}

bool Layers::define(int index, std::string_view name) {
    if (index < 0 || index >= kCount) {
        log::warn("layer index {} out of range for '{}'", index, name);
        return false;
    }
    names()[static_cast<std::size_t>(index)] = std::string(name);
    return true;
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t m = 0;
    for (auto n : layerNames) {
        if (auto index = byName(n)) {
            m |= 1u << *index;
        } else {
            log::warn("unknown layer '{}' left out of a layer mask", n);
        }
    }
    return m;
}

void Layers::resetToDefaults() {
    names() = defaultNames();
}

} // namespace platform
