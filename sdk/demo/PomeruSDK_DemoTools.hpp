// Demo section: the time, math and list tools on a few fixed inputs.
#pragma once

#include <cstdint>
#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoTools final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoTools";
    // The stamp the format examples read (2024-02-29 13:45:30 UTC).
    static constexpr std::int64_t kSampleStamp = 1709214330;

    void onCreate() override;

private:
    void RelativeTimes();
    void Formats();
    void Angles();
    void Shuffle();
};

} // namespace pomeru
