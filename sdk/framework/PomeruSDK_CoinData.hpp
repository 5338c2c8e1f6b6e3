// The SDK's own coin balance (text under "Key_Gold" in the store) and the label that follows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"

namespace pomeru {

// Process-wide. The balance is never negative, never above kMaxCoin (every whole number up to it is exact in a
// float) and always finite; the store keeps it as fixed-notation text with "." ("250", "12.5") beside the game
// wallet's integer of the same key, which neither touches.
class PomeruSDK_CoinData {
public:
    static constexpr std::string_view ON_COIN_CHANGE = event_names::kOnCoinChange;
    static constexpr float kMaxCoin = 16777216.0f;

    // The balance given to a player who has no stored entry (SetInitGold of start-up writes it).
    static inline std::string CoinInitVal = "0";

    static float coin() { return coin_; }
    // Keeps the value within [0, kMaxCoin] (a non-finite one is refused with a warning) and makes sure the store
    // has an entry (created with the new balance when missing); persisting is AddCoin's job.
    static void SetCoin(float value);

    // Loads the balance from the store (a missing entry is created with CoinInitVal); a text that is not a finite
    // number keeps the balance, with a warning. Also makes typed storage reload it when "Key_Gold" changes.
    static void OnInit();
    // Adds (or, negative, takes) coins; false when the balance cannot cover a negative amount or the amount is not
    // finite. A change is stored and raises "ON_COIN_CHANGE". `delayTime` has no effect.
    static bool AddCoin(float addCoin, float delayTime = 0);
    static bool AddCoin(int addCoin, float delayTime = 0) { return AddCoin(static_cast<float>(addCoin), delayTime); }
    static bool CheckCoinEnough(float need) { return need <= coin_; }

    // The stored form of an amount: fixed notation, "." as decimal point, no trailing zeros.
    static std::string FormatCoin(float value);
    // Strictly a finite decimal number (optional sign, digits, one "."): anything else is none.
    static std::optional<float> ParseCoin(std::string_view text);

    static void Reset();

private:
    static void registerReset();
    static inline float coin_ = 0;
};

// A text widget that shows the SDK balance.
class PomeruSDK_CoinLable : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_CoinLable";

    // The widget written to; the object's own text when unset.
    platform::Ref<platform::Text> txt;

    void settings(platform::SettingsVisitor& s) override;
    void onStart() override;
    void onDestroy() override;
    void GoldChange();

private:
    bool subscribed_ = false;
};

} // namespace pomeru
