// Scene settings helper of the render components: enumerations read and written by name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/scene/settings.hpp"

namespace platform::render_detail {

// Reads or writes an enumeration as its name; an unknown name keeps the value with a warning.
template <typename E>
void namedSetting(SettingsVisitor& s, std::string_view name, E& value,
                  std::initializer_list<std::pair<E, std::string_view>> names) {
    std::string text;
    for (const auto& [v, n] : names) {
        if (v == value) text = n;
    }
    const std::string before = text;
    s(name, text);
    if (text == before) return;
    for (const auto& [v, n] : names) {
        if (n == text) {
            value = v;
            return;
        }
    }
    log::warn("setting '{}': unknown value '{}', kept '{}'", name, text, before);
}

} // namespace platform::render_detail
