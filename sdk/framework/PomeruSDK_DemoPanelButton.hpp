// A button of the SDK's demo scenes that opens or closes a panel of the panel framework by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace pomeru {

class PomeruSDK_DemoPanelButton : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoPanelButton";

    std::string panelName = "DemoPanel";
    bool isAsyn = false;
    // "show" opens the panel, "hide" closes it.
    std::string action = "show";

    void onCreate() override;
    void settings(platform::SettingsVisitor& s) override;
};

} // namespace pomeru
