// The age-rating notice: the dialog the age badge opens, its four paragraphs with the rated age, in Chinese on a
// Chinese system and in English elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"

namespace pomeru {

class PomeruSDK_ageAppropriate : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_ageAppropriate";
    static constexpr std::string_view kTemplate = "prefab/other/ageAppropriate";

    platform::Ref<platform::Text> titleLabel;
    platform::Ref<platform::Text> bodyLabel;

    void settings(platform::SettingsVisitor& s) override;
    void onCreate() override;
    void onStart() override;

    // Destroys the dialog (its close button).
    void closeDia();

    // The rated age of a level: 16 for 3 (and 0), 12 for 2, 8 otherwise.
    static int ageFor(std::int32_t level);
    // The level as the badge and the notice read it: 0 counts as 3.
    static std::int32_t effectiveLevel(std::int32_t level);
    // Whether the level switches the notice off (-1 and 100).
    static bool switchedOff(std::int32_t level) { return level == -1 || level == 100; }
    // The four paragraphs with `age` in place.
    static std::string englishNotice(int age);
    static std::string chineseNotice(int age);
    // The picture of the badge for `age` ("image/ageAppropriate/age" + age).
    static std::string badgePicture(int age);
};

} // namespace pomeru
