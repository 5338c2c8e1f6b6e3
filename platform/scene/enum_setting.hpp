// Scene settings of enumerations, written in files as their lower-camel-case names ("radial360").
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/scene/settings.hpp"

namespace platform {

// Works through a text: the current value's name goes to the visitor, and a changed text is looked
// up to set the value, so one call serves both reading and writing. A value missing from names is
// offered as an empty text.
template <typename E>
void enumSetting(SettingsVisitor& s, std::string_view name, E& value,
                 std::initializer_list<std::pair<E, std::string_view>> names) {
    std::string text;
    for (const auto& [v, n] : names) {
        if (v == value) text = n;
    }
    const std::string before = text;
    s(name, text);
    // An unchanged text leaves value alone, even when it has no name in the list.
    if (text == before) return;
    for (const auto& [v, n] : names) {
        if (n == text) {
            value = v;
            return;
        }
    }
    std::string known;
    for (const auto& [v, n] : names) known += (known.empty() ? "" : ", ") + std::string(n);
    log::warn("setting '{}': unknown value '{}' (one of {}), kept '{}'", name, text, known, before);
}

} // namespace platform
