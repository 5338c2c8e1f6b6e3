// Demo section: a prize wheel of six weighted sectors. A spin picks a sector with getChanceByRateTable on the seeded
// random source, turns the wheel with a tween that stops on it, and pays its prize into the SDK coin balance at the
// end of a coin flight to the header's balance.
#pragma once

#include <string_view>
#include <vector>

#include "platform/tween/tween.hpp"
#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoTurntable final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoTurntable";
    static constexpr int kSectors = 6;
    static constexpr float kSectorDegrees = 360.0f / kSectors;

    // The prize table, one row per sector in the wheel's order (sector i sits i × 60° anticlockwise from the top).
    std::vector<int> prizes{10, 20, 50, 100, 200, 500};
    std::vector<float> weights{30, 25, 20, 12, 8, 5};
    // Whole turns before the wheel stops, and the spin's seconds.
    int turns = 5;
    float spinSeconds = 3.5f;
    // Where the coins fly to (from the scene's root).
    std::string coinTarget = "Canvas/Demo/Header/Coins/Icon";

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;
    void onCreate() override;

    // The sector under the pointer at the wheel's angle (degrees, anticlockwise).
    static int SectorAt(float angle);
    // The wheel's angle (degrees) at which `sector` sits under the pointer, `offset` degrees off its centre, at
    // least `turns` whole turns clockwise from `from`.
    static float StopAngle(float from, int sector, float offset, int turns);

private:
    void Spin();
    void Landed();
    void SetAngle(float angle);

    float angle_ = 0;
    int picked_ = -1;
    int lastPrize_ = 0;
    int spins_ = 0;
    bool spinning_ = false;
    platform::TweenHandle tween_;
};

} // namespace pomeru
