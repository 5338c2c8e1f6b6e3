// The chest reward screen: a chest opens, shows its reward (coins or a prop) and pays it once, doubled for a video.
#pragma once

#include <string>
#include <string_view>

#include "board/Zintar_DataItem.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "screens/Zintar_RewardCoins.hpp"

namespace platform {
class Button;
class Image;
class SkeletonPlayer;
class Text;
} // namespace platform

namespace zintar {

// On "Canvas/BG/RewardPanel", with "GetButton" (its caption in "GetButton/Text"), "ADGetButton", "RewardText",
// "RewardImage", "BaoXiang" (the chest, a skeleton player with the skins "closed" and "open"), "BaoXiangEffect" and
// "CoinAnimaParent". Each opening takes the next chest reward; a claim pays it once (coins through a burst, a prop at
// once) and the screen closes 0.5 s later. A reward that is neither coins nor a prop pays nothing (error line) and the
// screen closes. LevelRewardInit makes the next opening the level-up chest: its own animation, no video button.
class Zintar_RewardPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_RewardPanel";
    static constexpr std::string_view kPlainCaption = "直接领取";
    static constexpr std::string_view kLevelCaption = "确定";
    // Seconds from the payment to the screen closing.
    static constexpr float kCloseDelay = 0.5f;
    // The chest's burst of light comes this long after the opening starts.
    static constexpr float kEffectDelay = 0.7f;
    // The picture bobs up to this local height and back every kBobTime seconds.
    static constexpr float kBobHeight = 230.0f;
    static constexpr float kBobTime = 0.5f;

    Ref<SceneObject> gold, coinAnimaParent;
    Ref<Button> getButton, adGetButton;
    Ref<Image> rewardImage;
    Ref<Text> rewardText;
    Zintar_RewardData rewardData;
    int getNum = 0;
    Ref<SkeletonPlayer> baoXiangAnima;
    Ref<SceneObject> baoXiangEffect;
    bool isLevelReward = false;
    bool isClick = false;
    bool showADButton = true;
    Zintar_PanelCoins coins;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onShow() override;
    void onHide() override;
    void onFrame() override;

    // The next opening is the level-up chest.
    void LevelRewardInit();
    void ClickGet();
    void ClickADGet();

    // The big picture of a reward name ("Coin" or a prop), "" when it has none.
    static std::string BigSpriteOf(std::string_view name);

private:
    void ensureCreated();
    void setCaption();
    void reveal(float duration);
    void pay();
    void closeLater();

    Zintar_ClaimGuard guard_;
    bool created_ = false;
};

} // namespace zintar
