// Real-name verification: the dialog that sends the player's legal name and resident identity number to the
// service, and the identity number checks of GB 11643 (check character by ISO 7064 MOD 11-2).
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/input_field.hpp"

namespace pomeru {

class PomeruSDK_verified : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_verified";
    static constexpr std::string_view kTemplate = "prefab/other/verifiedDia";
    static constexpr std::string_view kQueryPath = "/app/antiAddiction/authenticationQuery?uuid=";
    static constexpr std::string_view kCheckPath = "/app/antiAddiction/authenticationCheck";

    // Messages the player sees.
    static constexpr std::string_view kBadName = "姓名填写有误";
    static constexpr std::string_view kBadNumber = "非法身份证号";
    static constexpr std::string_view kRefused = "信息错误，认证失败";
    static constexpr std::string_view kAccepted = "认证成功";
    static constexpr std::string_view kTryLater = "认证失败，请稍后重试";

    // The entered legal name and identity number.
    platform::Ref<platform::InputField> nickName;
    platform::Ref<platform::InputField> verNumber;

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;

    // The confirm button: refuses an empty name or an invalid number with a message, else sends the check.
    void confirmCall();
    // Sends the name and the number (as entered, less surrounding blanks) to the service.
    void checkFun();

    // 15 or 18 characters as GB 11643 says; anything else fails.
    static bool CheckIDCard(std::string_view Id);
    static bool CheckIDCard18(std::string_view Id);
    static bool CheckIDCard15(std::string_view Id);
    // The text less surrounding blanks (spaces, tabs, line ends).
    static std::string trimmed(std::string_view text);
    // Whether the first two characters are a region code of the standard.
    static bool regionAccepted(std::string_view Id);
    // Whether the numbers name a day of the Gregorian calendar (year 1 to 9999).
    static bool realDate(int year, int month, int day);

    // Checks, answered from the service, that are still in flight.
    int pendingChecks() const { return pending_; }

private:
    int pending_ = 0;
};

} // namespace pomeru
