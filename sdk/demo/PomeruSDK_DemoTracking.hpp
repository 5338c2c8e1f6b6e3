// Demo section: tracking records through the adapter's HTTP operations (setLevelTrack, setGameEventTrack,
// adTrackPust), each request's result shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoTracking final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoTracking";

    // The level and mode of the level records, and the custom event's name.
    int level = 3;
    std::string mode = "demo";
    std::string eventName = "demo_button";

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;
    void onCreate() override;

private:
    // action: 0 start, 1 finish, 2 fail.
    void Level(std::int32_t action);
    void CustomEvent();
    void AdRecord();
    void Sent(std::string_view what);

    int sent_ = 0;
};

} // namespace pomeru
