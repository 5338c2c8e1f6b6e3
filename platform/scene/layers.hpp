// The 32 named layers shared by the scene, physics and cameras.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Layers {
public:
    static constexpr int kCount = 32;

    // Index of a named layer, or std::nullopt for an unknown name.
    static std::optional<int> byName(std::string_view name);
    // Name of a layer ("" for an unnamed one or an index out of range).
    static std::string_view name(int index);
    // Names a layer; false (and a warning) for an index out of range.
    static bool define(int index, std::string_view name);
    // Mask of the named layers; unknown names are skipped with a warning.
    static std::uint32_t mask(std::initializer_list<std::string_view> names);
    // Puts back the built-in names only.
    static void resetToDefaults();
};

} // namespace platform
