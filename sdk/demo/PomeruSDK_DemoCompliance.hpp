// Demo section: the compliance overlays through the facade: the publication-number banner, the age badge and
// notice, the privacy badge and dialog, real-name verification.
#pragma once

#include <string>
#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoCompliance final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoCompliance";

    // Where the overlays go, under the section: the banner's parent and the badges' places.
    std::string stagePath = "Stage";
    std::string agePath = "Badges/AgeSlot";
    std::string privacyPath = "Badges/PrivacySlot";

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override;
};

} // namespace pomeru
