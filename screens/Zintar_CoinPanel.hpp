// The game's coin wallet on the play screen, and its two small companions around the coin counter.
#pragma once

#include <string_view>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

using namespace platform;

// One integer balance under "Key_Gold" (the store's integer there; the SDK balance's text beside it is another
// value), shown in the child "CoinText". Every payment goes through AddGoldCount, every purchase through
// SubGoldCount. The balance stays within [0, 2147483647]: a negative amount is refused, a sum saturates, a stored
// negative reads 0.
class Zintar_CoinPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_CoinPanel";
    static constexpr std::string_view kKey = "Key_Gold";
    static constexpr std::string_view kToastTemplate = "Zintar/prefab/other/toastNode";
    static constexpr float kToastLife = 2.0f;

    static inline Zintar_CoinPanel* Instance = nullptr;

    int goldCount = 0;
    Ref<Text> coinText;
    // Set by the scene: the key "C" clears the balance, in developer mode only.
    bool ClearCoin = false;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

    int GoldCount() const { return goldCount; }
    // Writes the counter too; does not store.
    void SetGoldCount(int value);

    void AddGoldCount(int count);
    // True when paid; a purchase the balance cannot cover shows the refusal toast for 2 s.
    bool SubGoldCount(int count);

private:
    void store(int value);
    void showRefusal();
};

// On an overlay panel: darkens the coin counter's background while the panel is shown.
class Zintar_SetCoinPanelBG : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_SetCoinPanelBG";

    bool CanSet = true;
    Color oriColor{1, 1, 1, 1};
    Color toColor{0, 0, 0, 204.0f / 255.0f};

    void settings(SettingsVisitor& s) override;
    void onShow() override;
    void onHide() override;
    void SetDisableState(bool bl) { CanSet = bl; }

private:
    void paint(Color color);
};

// Holds its object back for the first 2 s of a scene.
class Zintar_MoneyEnable : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_MoneyEnable";
    static constexpr float kDelay = 2.0f;

    void onStart() override;
};

} // namespace zintar
