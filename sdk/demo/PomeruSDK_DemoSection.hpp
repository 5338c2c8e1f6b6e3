// The common part of the demo scene's sections: buttons wired by child path, a result line, texts in both languages.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace pomeru {

// Texts follow the device's language: Chinese for "zh", English otherwise.
bool DemoIsChinese(const platform::Component& component);
std::string DemoText(const platform::Component& component, std::string_view zh, std::string_view en);
// Shows the button `button` as chosen (accent colour, white label) or not.
void DemoHighlight(platform::SceneObject* button, bool chosen);

class PomeruSDK_DemoSection : public platform::Component {
public:
    // The section's result line, relative to the section's object.
    std::string resultPath = "Result";

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;

    // What the result line says now.
    const std::string& LastResult() const { return lastResult_; }

protected:
    // Runs `onClick` when the Button at `path` (under the section) is clicked; a missing button is logged.
    void OnButton(std::string_view path, std::function<void()> onClick);
    // Writes the result line in the device's language.
    void Say(std::string_view zh, std::string_view en);
    std::string Tr(std::string_view zh, std::string_view en) const { return DemoText(*this, zh, en); }
    // The Text at `path` under the section, or none (logged).
    platform::Text* TextAt(std::string_view path) const;
    // Sets the label of the button at `path` (its child "Label").
    void SetLabel(std::string_view path, std::string_view zh, std::string_view en);
    // Shows the button at `path` as chosen (accent colour, white label) or not.
    void Highlight(std::string_view path, bool chosen);

private:
    std::string lastResult_;
};

} // namespace pomeru
