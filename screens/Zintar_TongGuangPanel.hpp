// The level-clear screen: the coins of the clear, claimed plainly or multiplied by the dial for a rewarded video.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/tween/tween.hpp"
#include "screens/Zintar_RewardCoins.hpp"

namespace platform {
class Button;
class Text;
} // namespace platform

namespace zintar {

class Zintar_JiangLiPanel;

// On "Canvas/BG/TongGuangPanel", with the children "GetCoinButton", "ADGetCoinButton", "CoinText", "ADCoinText",
// "ZhuangPoint" (the dial's pointer, swinging from 0 to 180 degrees and back every second) and "LightImage" (the
// light turning behind the new block); "Dial" holds the sector labels. Either claim hands the amount to the coin
// reward screen, once per showing: the plain claim the level's coins, the video claim what "ADCoinText" showed when
// its button was pressed.
class Zintar_TongGuangPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_TongGuangPanel";
    static constexpr std::string_view kJiangLiPanelPath = "Canvas/BG/JiangLiPanel";
    // The pointer's swing: 0 to kSwingAngle degrees in kSwingTime seconds, linear, back and forth.
    static constexpr float kSwingAngle = 180.0f;
    static constexpr float kSwingTime = 1.0f;
    // Degrees the light turns clockwise each frame.
    static constexpr float kLightStep = 1.0f;
    // Coins of a clear: kCoinsPerClear a cleared level, at most kMaxCoins.
    static constexpr int kCoinsPerClear = 10;
    static constexpr int kMaxCoins = 50;

    Ref<Button> GetCoinButton, ADGetCoinButton;
    Ref<Text> CoinText, ADCoinText;
    Ref<SceneObject> ZhuangPoint, LightImage;
    Ref<Zintar_JiangLiPanel> JiangLiPanel;
    int coinNum = 0;
    int multipleNum = 1;
    int currentMultipleNum = 1;
    Tween zhuangAni;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onShow() override;
    void onHide() override;
    void onFrame() override;

    void ClickGetCoin();
    void ClickADGetCoin();

    // The multiplier under the pointer at `angle` degrees (any turn, read in [0, 360)): 3 at both ends, 2 beside
    // them, 4 in the middle; `previous` below the dial.
    static int MultipleFor(float angle, int previous);
    // The coins of the `tongGuanNum`-th clear since the last full reset.
    static int CoinsFor(int tongGuanNum);
    // The pointer's angle as the swing set it.
    float PointerAngle() const { return zhuangAngle_; }

private:
    void setPointerAngle(float degrees);
    void claim(int amount);
    void layoutDial();

    float zhuangAngle_ = 0;
    Zintar_ClaimGuard guard_;
};

} // namespace zintar
