// Demo section: the facade's adverts. Banner, the three interstitials and a rewarded video with its outcome.
#pragma once

#include <string_view>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoAdverts final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoAdverts";

    void describe(nlohmann::json& out) const override;
    void onCreate() override;

private:
    void Video();

    int successes_ = 0;
    int failures_ = 0;
    bool waiting_ = false;
};

} // namespace pomeru
