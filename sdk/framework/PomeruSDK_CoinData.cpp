/*
 * Keeps the SDK coin balance in memory, converts it to and from its stored text, and updates the
 * label that shows it. Loading parses the stored text and passes it through `SetCoin`, which
 * applies the limits; `AddCoin` also goes through it, then writes the store and raises the change
 * event that labels listen to.
 */
#include "sdk/framework/PomeruSDK_CoinData.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/log.hpp"
#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk/framework/sdk_statics.hpp"

namespace pomeru {

using namespace platform;

void PomeruSDK_CoinData::registerReset() {
    registerStaticReset(&Reset);
}

void PomeruSDK_CoinData::Reset() {
    coin_ = 0;
    CoinInitVal = "0";
}

std::string PomeruSDK_CoinData::FormatCoin(float value) {
    char buffer[64];
    // Without a precision this gives the shortest digits that read back as the same float,
    // whatever the locale: 250 becomes "250" and 12.5 becomes "12.5".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<float> PomeruSDK_CoinData::ParseCoin(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    bool point = false;
    bool anyDigit = false;
    // Checked by hand because `from_chars` would also accept "inf" and "nan" and would stop
    // quietly at trailing text. "1e5", "1.2.3" and "-" all give none.
    for (char c : digits) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    // `from_chars` accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void PomeruSDK_CoinData::SetCoin(float value) {
    registerReset();
    if (!std::isfinite(value)) {
        log::warn("PomeruSDK_CoinData: balance {} refused, kept {}", value, coin_);
        return;
    }
    coin_ = std::fmin(std::fmax(value, 0.0f), kMaxCoin);
    // Called for its side effect of creating a missing entry; the returned text is not needed. An
    // existing entry keeps its text, so a stored "-5" loads as 0 but stays "-5" until `AddCoin`
    // writes.
    PomeruSDK_StorageMgr::GetInstance().GetString(PomeruSDK_GlobalValue::Key_Gold, FormatCoin(coin_));
}

void PomeruSDK_CoinData::OnInit() {
    registerReset();
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    storage.onGoldReload = [] { OnInit(); };
    const std::string stored = storage.GetString(PomeruSDK_GlobalValue::Key_Gold, CoinInitVal);
    if (std::optional<float> value = ParseCoin(stored)) {
        SetCoin(*value);
    } else {
        log::warn("PomeruSDK_CoinData: stored \"{}\" = \"{}\" is not a number; balance kept at {}",
                  PomeruSDK_GlobalValue::Key_Gold, stored, FormatCoin(coin_));
    }
}

bool PomeruSDK_CoinData::AddCoin(float addCoin, float /*delayTime*/) {
    registerReset();
    if (!std::isfinite(addCoin)) {
        log::warn("PomeruSDK_CoinData.AddCoin: amount {} refused", addCoin);
        return false;
    }
    // Taking exactly the whole balance is allowed: from 10, -10 leaves 0, while -12 is refused and
    // changes nothing.
    if (addCoin < 0 && coin_ < -addCoin) return false;
    SetCoin(coin_ + addCoin);
    // Stored before the event, so listeners see the new balance in memory and in the store.
    PomeruSDK_StorageMgr::GetInstance().SetString(PomeruSDK_GlobalValue::Key_Gold, FormatCoin(coin_));
    PomeruSDK_EventCenter::GetInstance().EventTrigger(ON_COIN_CHANGE);
    return true;
}

void PomeruSDK_CoinLable::settings(SettingsVisitor& s) {
    s("txt", txt);
}

void PomeruSDK_CoinLable::onStart() {
    if (!txt) txt = object().getComponent<Text>();
    PomeruSDK_EventCenter& events = PomeruSDK_EventCenter::GetInstance();
    events.AddEventListener(PomeruSDK_CoinData::ON_COIN_CHANGE, *this, &PomeruSDK_CoinLable::GoldChange);
    subscribed_ = true;
    // Makes the label show the balance at once instead of at the next change; other listeners of
    // the event are called too.
    events.EventTrigger(PomeruSDK_CoinData::ON_COIN_CHANGE);
}

void PomeruSDK_CoinLable::onDestroy() {
    // A label destroyed before its start has no listener to remove.
    if (!subscribed_) return;
    subscribed_ = false;
    PomeruSDK_EventCenter::GetInstance().RemoveEventListener(PomeruSDK_CoinData::ON_COIN_CHANGE, *this,
                                                             &PomeruSDK_CoinLable::GoldChange);
}

void PomeruSDK_CoinLable::GoldChange() {
    if (txt) txt->setText(PomeruSDK_CoinData::FormatCoin(PomeruSDK_CoinData::coin()));
}

} // namespace pomeru
