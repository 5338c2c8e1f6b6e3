/*
 * Checks a name and an identity number typed by the player, first locally and then at the service.
 * confirmCall refuses an empty name or a number that fails CheckIDCard, and only then lets
 * checkFun post both with the uuid. The answer arrives in a callback that counts the request done
 * and closes the dialog on acceptance. The local check covers digits, region code, birth date and,
 * for 18 characters, the check character.
 */
#include "sdk/services/PomeruSDK_verified.hpp"

#include <nlohmann/json.hpp>

#include <array>

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/PomeruSDK_ShowToast.hpp"
#include "sdk/services/PomeruSDK_ComplianceNet.hpp"
#include "sdk/services/PomeruSDK_ComplianceTools.hpp"

namespace pomeru {

namespace log = platform::log;

namespace {

// Two-digit codes with one separator between them. regionAccepted steps three characters at a
// time, so a new code needs its own "x".
constexpr std::string_view kRegions =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11, so it needs eleven characters, one for each remainder
// from 0 to 10.
constexpr std::string_view kCheckCharacters = "10x98765432";

// A plain range test: it does not depend on the locale and refuses the bytes of multi-byte
// characters.
bool asciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only ASCII digits, the first not 0.
bool allDigits(std::string_view text) {
    if (text.empty() || text.front() == '0') return false;
    for (char c : text)
        if (!asciiDigit(c)) return false;
    return true;
}

// Expects digits only; callers test that first. At most four are passed here, so int cannot
// overflow. "07" gives 7.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

} // namespace

void PomeruSDK_verified::settings(platform::SettingsVisitor& s) {
    s("nickName", nickName);
    s("verNumber", verNumber);
}

void PomeruSDK_verified::describe(nlohmann::json& node) const {
    // What the player typed stays out of the driver's tree too.
    node["hasName"] = nickName && !nickName->text().empty();
    node["hasNumber"] = verNumber && !verNumber->text().empty();
    node["pendingChecks"] = pending_;
}

void PomeruSDK_verified::onCreate() {
    if (!nickName) {
        if (auto* o = object().find("NameInput")) nickName = o->getComponent<platform::InputField>();
    }
    if (!verNumber) {
        if (auto* o = object().find("IdInput")) verNumber = o->getComponent<platform::InputField>();
    }
    if (auto* o = object().find("ConfirmButton")) {
        if (auto* button = o->getComponent<platform::Button>()) {
            platform::Ref<PomeruSDK_verified> self(this);
            button->onClick.add([self] {
                if (self) self->confirmCall();
            });
        }
    }
}

void PomeruSDK_verified::confirmCall() {
    if (trimmed(nickName ? nickName->text() : std::string()).empty()) {
        log::info("{}", kBadName);
        compliance::toast(kBadName);
        return;
    }
    if (!CheckIDCard(trimmed(verNumber ? verNumber->text() : std::string()))) {
        log::info("{}", kBadNumber);
        compliance::toast(kBadNumber);
        return;
    }
    log::info("身份证号通过");
    checkFun();
}

// Does not check the fields itself; confirmCall has done so. They are read and trimmed again the
// same way, so what is sent is what was checked.
void PomeruSDK_verified::checkFun() {
    PomeruSDK_FormData record{
        {"idNum", trimmed(verNumber ? verNumber->text() : std::string())},
        {"realName", trimmed(nickName ? nickName->text() : std::string())},
        {"uuid", PomeruSDK_ConfigData::openid_uuid},
    };
    const std::string url = compliance_net::serviceBaseUrl() + std::string(kCheckPath);
    if (auto why = compliance::refusedServiceUrl(url)) {
        log::warn("checkFun请求post失败：{}", *why);
        compliance::toast(kTryLater);
        return;
    }
    ++pending_;
    platform::Ref<PomeruSDK_verified> self(this);
    compliance_net::post(world(), url, std::move(record), [self](bool isErr, const std::string& text) {
        if (!self) return;
        // Counted down before the outcome is looked at, so each path below leaves the count right.
        --self->pending_;
        if (isErr) {
            // The platform's short description of what failed, never an answer body.
            log::warn("checkFun请求post失败：{}", text);
            compliance::toast(kTryLater);
            return;
        }
        const std::optional<long long> status = compliance::authenticationStatus(text);
        if (!status) {
            log::warn("checkFun返回: no integer data.authenticationStatus ({} bytes)", text.size());
            compliance::toast(kTryLater);
            return;
        }
        log::info("checkFun返回: status {}", *status);
        if (*status == 0) {
            compliance::toast(kAccepted);
            self->object().destroy();
        } else if (*status == 2) {
            compliance::toast(kRefused);
        }
    });
}

// Only blanks at the two ends go; those inside stay, so " 12 3 " gives "12 3".
std::string PomeruSDK_verified::trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool PomeruSDK_verified::regionAccepted(std::string_view Id) {
    if (Id.size() < 2 || !asciiDigit(Id[0]) || !asciiDigit(Id[1])) return false;
    const std::string_view prefix = Id.substr(0, 2);
    for (std::size_t at = 0; at + 2 <= kRegions.size(); at += 3)
        if (kRegions.substr(at, 2) == prefix) return true;
    return false;
}

bool PomeruSDK_verified::realDate(int year, int month, int day) {
    // The month range is tested before month - 1 is used as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not, so 29 February 1900 is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
    return day <= last;
}

bool PomeruSDK_verified::CheckIDCard(std::string_view Id) {
    if (Id.size() == 15) return CheckIDCard15(Id);
    if (Id.size() == 18) return CheckIDCard18(Id);
    return false;
}

// Region in characters 0 and 1, year in 6 to 9, month in 10 and 11, day in 12 and 13, check
// character in 17. The digit test comes first because number() and the sum rely on it.
bool PomeruSDK_verified::CheckIDCard18(std::string_view Id) {
    if (Id.size() != 18 || !allDigits(Id.substr(0, 17))) return false;
    const char last = Id[17];
    if (!asciiDigit(last) && last != 'x' && last != 'X') return false;
    if (!regionAccepted(Id)) return false;
    if (!realDate(number(Id.substr(6, 4)), number(Id.substr(10, 2)), number(Id.substr(12, 2)))) return false;
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i) sum += (Id[i] - '0') * kWeights[i];
    // A sum of 167 leaves 2 and so expects 'x'; 168 leaves 3 and expects '9'.
    const char expected = kCheckCharacters[static_cast<std::size_t>(sum % 11)];
    // The table holds a lower-case x, so a typed X is converted before comparing.
    const char given = last == 'X' ? 'x' : last;
    return given == expected;
}

// The year has two digits here and counts from 1900, so "85" means 1985. This form has no check
// character, so only digits, region and date are tested.
bool PomeruSDK_verified::CheckIDCard15(std::string_view Id) {
    if (Id.size() != 15 || !allDigits(Id)) return false;
    if (!regionAccepted(Id)) return false;
    return realDate(1900 + number(Id.substr(6, 2)), number(Id.substr(8, 2)), number(Id.substr(10, 2)));
}

} // namespace pomeru
