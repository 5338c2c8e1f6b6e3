/*
 * Runs the SDK's time, angle, vector and list helpers and prints what they return, so a changed
 * result can be seen by eye. The handlers are independent and keep no state between clicks; each
 * builds its text in full and hands it to Say. Relative times and the day count depend on the
 * current clock, while the other inputs are constants.
 */
#include "sdk/demo/PomeruSDK_DemoTools.hpp"

#include <spdlog/fmt/fmt.h>

#include <string>
#include <vector>

#include "sdk/framework/PomeruSDK_MathTool.hpp"
#include "sdk/framework/PomeruSDK_OtherTool.hpp"
#include "sdk/framework/PomeruSDK_TimeTool.hpp"

namespace pomeru {

void PomeruSDK_DemoTools::onCreate() {
    OnButton("Buttons/RelativeTime", [this] { RelativeTimes(); });
    OnButton("Buttons/Formats", [this] { Formats(); });
    OnButton("Buttons/Angles", [this] { Angles(); });
    OnButton("Buttons/Shuffle", [this] { Shuffle(); });
    Say("每个按钮用固定的输入调用一个工具", "Each button calls a tool on fixed inputs");
}

void PomeruSDK_DemoTools::RelativeTimes() {
    // The offsets below are in seconds, so the stamp must be in seconds too.
    const std::int64_t now = PomeruSDK_TimeTool::GetTimeStamp(true);
    std::string zh = "DateStringFromNow：";
    std::string en = "DateStringFromNow:";
    constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;
    // Runs parallel to kNames, so an entry added to one needs its partner in the other. The fifth
    // is 70 * 86400 = 6048000 seconds, shown as "70 days".
    constexpr std::int64_t kAgo[] = {5, 3 * kMinute, 2 * kHour, 3 * kDay, 70 * kDay, 400 * kDay};
    constexpr const char* kNames[] = {"5 s", "3 min", "2 h", "3 days", "70 days", "400 days"};
    for (std::size_t i = 0; i < std::size(kAgo); ++i) {
        const std::string text = PomeruSDK_TimeTool::DateStringFromNow(std::to_string(now - kAgo[i]));
        zh += fmt::format("\n现在 − {} → {}", kNames[i], text);
        en += fmt::format("\nnow − {} → {}", kNames[i], text);
    }
    Say(zh, en);
}

void PomeruSDK_DemoTools::Formats() {
    const std::int64_t stamp = kSampleStamp;
    const std::string local = PomeruSDK_TimeTool::NormalizeStrTimpstamp(stamp);
    const std::string zhMonth = PomeruSDK_TimeTool::GetCurMonth("zh-CN", stamp);
    const std::string enMonth = PomeruSDK_TimeTool::GetCurMonth("en-US", stamp);
    // One hour after the sample is 14:45:30 UTC, still the same date in UTC.
    const bool sameDay = PomeruSDK_TimeTool::IsSameDay(stamp, stamp + 3600);
    const double days = PomeruSDK_TimeTool::DateFloatFromNow(stamp, PomeruSDK_TimeUnit::day, true);
    Say(fmt::format("{} → {}\nGetCurMonth：{} / {}\nIsSameDay(+1 小时)：{}\n距今日历天数：{:.0f}", stamp, local,
                    zhMonth, enMonth, sameDay ? "是" : "否", days),
        fmt::format("{} → {}\nGetCurMonth: {} / {}\nIsSameDay(+1 hour): {}\nCalendar days since: {:.0f}", stamp, local,
                    zhMonth, enMonth, sameDay ? "yes" : "no", days));
}

void PomeruSDK_DemoTools::Angles() {
    std::string lines;
    // In radians these are about 0.523599, 1.570796 and 3.141593 at the six decimals printed.
    for (float degrees : {30.0f, 90.0f, 180.0f}) {
        lines += fmt::format("AngleToRadians({}) = {:.6f}\n", degrees, PomeruSDK_MathTool::AngleToRadians(degrees));
    }
    lines += fmt::format("RadiansToAngle(1) = {:.4f}\n", PomeruSDK_MathTool::RadiansToAngle(1.0f));
    // Adding by component gives (1, 5); the negative x shows that signs are kept.
    const platform::Vec2 sum = PomeruSDK_MathTool::VecAdd({1.5f, 2}, {-0.5f, 3});
    lines += fmt::format("VecAdd((1.5, 2), (-0.5, 3)) = ({}, {})", sum.x, sum.y);
    Say(lines, lines);
}

void PomeruSDK_DemoTools::Shuffle() {
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    // Reorders the vector in place, so the numbers 1 to 8 are read back from the same list.
    PomeruSDK_OtherTool::RandomList(list);
    std::string shown;
    // The separator is empty while shown is empty, so no comma leads the line.
    for (int n : list) shown += (shown.empty() ? "" : ", ") + std::to_string(n);
    Say(fmt::format("RandomList(1…8)：{}\n（随机源已设种子：同一种子同一结果）", shown),
        fmt::format("RandomList(1…8): {}\n(seeded random source: the same seed, the same order)", shown));
}

} // namespace pomeru
