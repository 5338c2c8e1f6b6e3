/*
 * Fills the Text on the same object with the words for the device's language, which textFor picks
 * from "code=words" entries whenever apply runs.
 */
#include "platform/ui/language_text.hpp"

#include "platform/device/device.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text.hpp"

namespace platform {

std::string LanguageText::textFor(std::string_view language) const {
    for (const std::string& entry : texts) {
        // Only the first '=' splits an entry, so "en=a=b" yields "a=b". An entry without one
        // matches no language, but is used whole as the fallback when it comes first.
        const auto equals = entry.find('=');
        if (equals != std::string::npos && std::string_view(entry).substr(0, equals) == language)
            return entry.substr(equals + 1);
    }
    if (texts.empty()) return {};
    const auto equals = texts.front().find('=');
    return equals == std::string::npos ? texts.front() : texts.front().substr(equals + 1);
}

void LanguageText::apply() {
    auto* text = object().getComponent<Text>();
    if (!text) return;
    std::string language = "en";
    if (const Device* device = world().service<Device>())
        language = device->systemLanguage() == kLanguageChineseSimplified ? "zh" : "en";
    text->setText(textFor(language));
}

} // namespace platform
