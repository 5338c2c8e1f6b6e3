// Demo section: the panel framework, toasts of each kind and the busy overlay.
#pragma once

#include <string>
#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoPanels final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoPanels";

    // The sample panel, "prefab/layer/<panelName>" in the game's folder.
    std::string panelName = "DemoPanel";
    // How long the busy overlay is kept up (it shows at least 1 s and at most 5 s).
    float busySeconds = 2;

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override;

private:
    void Toast(int kind, std::string_view zh, std::string_view en);
    void Busy();
};

} // namespace pomeru
