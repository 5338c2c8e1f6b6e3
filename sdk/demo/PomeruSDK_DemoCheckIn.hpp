// Demo section: the seven-day check-in calendar of PomeruSDK_CheckData, today's state and a check-in.
#pragma once

#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoCheckIn final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoCheckIn";

    void describe(nlohmann::json& out) const override;
    void onCreate() override;
    // The calendar is read again each time the section opens, so a clock moved meanwhile shows its day.
    void onShow() override;
    void onDestroy() override;

private:
    void CheckIn();
    // Loads the calendar at the clock's time now and shows it.
    void Reload();
    // Shows the seven day states; the calendar raises "ON_CHECK_IN" after a check-in.
    void ShowDays();

    bool listening_ = false;
};

} // namespace pomeru
