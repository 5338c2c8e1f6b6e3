// The UiStyle component: a named look from a style sheet laid over the UI components of its object.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace platform {

// A style sheet is a JSON resource {"styles": {"NAME": {"TYPE": {settings...}, ...}}}: for each component type the
// settings a scene file would give it ("Image": {"sprite": ..., "type": "sliced", "border": [...]}, "Text":
// {"fontSize": 32}, "Shadow": {...}). When the object is created the style's settings are read into the object's
// components of those types, over what the scene gave them; a Shadow or Outline the object lacks is added. A style
// may start from another ("extends": "NAME"), its own settings applied after. Problems (no sheet, an unknown style,
// a type the object lacks, a bad setting) are logged and leave the rest as it is.
class UiStyle : public Component {
public:
    static constexpr std::string_view kTypeName = "UiStyle";
    static constexpr std::string_view kDefaultSheet = "Settings/UiStyles";

    const std::string& style() const { return style_; }
    void setStyle(std::string style) { style_ = std::move(style); }
    const std::string& sheet() const { return sheet_; }
    void setSheet(std::string sheet) { sheet_ = std::move(sheet); }

    // Lays the style over the object's components now; false (after a log line) when it could not be found whole.
    bool apply();

    void settings(SettingsVisitor& s) override;
    void onCreate() override { apply(); }

private:
    std::string style_;
    std::string sheet_{kDefaultSheet};
};

} // namespace platform
