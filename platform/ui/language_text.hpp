// The LanguageText component: gives a text its words in the device's language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"

namespace platform {

// Sets the Text on its object to the entry of the device's language: "texts" lists "zh=彩球", "en=Ball"; the first
// entry serves a language without one. Applied when shown.
class LanguageText : public Component {
public:
    static constexpr std::string_view kTypeName = "LanguageText";

    std::vector<std::string> texts;

    // The entry for a language code ("zh", "en"), else the first entry's text; empty without entries.
    std::string textFor(std::string_view language) const;
    void apply();
    void onShow() override { apply(); }
    void settings(SettingsVisitor& s) override { s("texts", texts); }
};

} // namespace platform
