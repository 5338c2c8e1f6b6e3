// The 32 named layers shared by the scene, physics and cameras; each world keeps its own table.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Layers {
public:
    static constexpr int kCount = 32;

    // Starts with the built-in names.
    Layers();

    // Index of a named layer, or std::nullopt for an unknown name.
    std::optional<int> byName(std::string_view name) const;
    // Name of a layer ("" for an unnamed one or an index out of range).
    std::string_view name(int index) const;
    // Names a layer; false (and a warning) for an index out of range.
    bool define(int index, std::string_view name);
    // Mask of the named layers; unknown names are skipped with a warning.
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;
    // Puts back the built-in names only.
    void resetToDefaults();

private:
    std::array<std::string, kCount> names_;
};

} // namespace platform
