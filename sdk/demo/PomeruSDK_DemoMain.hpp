// The demo scene's root: starts the SDK as a game does, and switches between the sections by their tabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "sdk/framework/PomeruSDK_musInfo.hpp"

namespace pomeru {

class PomeruSDK_DemoMain final : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoMain";

    // The game folder the SDK loads its templates and sounds from (toasts, coins, panels).
    std::string gameName = "Zintar";
    // The sections, children of "Sections" each with a tab "Tabs/<name>"; the first is shown at start.
    std::vector<std::string> sections{"Storage", "CheckIn",  "Settings",   "Turntable", "Tools",
                                      "Adverts", "Tracking", "Compliance", "Panels"};
    std::string current;

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;
    // Starts the SDK before the sections are created (they call it when they are).
    void onCreate() override;

    // Shows one section and marks its tab.
    void ShowSection(std::string_view name);

    // The demo's sound table: a test sound, the coin sound and the music loop "bg" from the SDK's own folder.
    static PomeruSDK_AudioTable DemoSoundTable();
};

} // namespace pomeru
