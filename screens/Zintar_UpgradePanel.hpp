// The level-up screens: the level bonus flying into the wallet, then one of two offers for a rewarded video, in turn:
// a large block to shoot next, or the level-up chest.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "screens/Zintar_RewardCoins.hpp"

namespace platform {
class Button;
class Text;
} // namespace platform

namespace zintar {

class Zintar_RewardPanel;
class Zintar_ShowModel;
class Zintar_UpgradeModelPanel;
class Zintar_UpgradeBaoXiangPanel;

// On "Canvas/BG/UpgradePanel", with "LevelText", "CoinText" ("+" and the bonus), "GetButton" (continue, shown once
// the bonus has arrived) and "CoinAnimaParent". A level's bonus is paid once: the level paid is stored with the
// payment, and an opening for that level again (after a kill, a level clear that hid the screen, a reopening) flies
// no coins and offers to continue at once.
class Zintar_UpgradePanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_UpgradePanel";
    static constexpr std::string_view kModelPanelPath = "Canvas/BG/UpgradeModelPanel";
    static constexpr std::string_view kBaoXiangPanelPath = "Canvas/BG/UpgradeBaoXiangPanel";
    // The bonus starts flying this long after the screen opens.
    static constexpr float kBurstDelay = 0.6f;
    static constexpr int kCoinsPerLevel = 10;
    static constexpr int kMaxCoins = 50;

    Ref<SceneObject> gold, coinAnimaParent;
    Ref<Button> getButton;
    Ref<Text> LevelText, CoinText;
    int mLevel = 0;
    int mCoin = 0;
    Ref<Zintar_UpgradeModelPanel> UpgradeModelPanel;
    Ref<Zintar_UpgradeBaoXiangPanel> UpgradeBaoXiangPanel;
    bool isShowModelPanel = true;
    Zintar_PanelCoins coins;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;

    // Called right after the screen is shown, with the new level.
    void InitPanel(int level);
    // Continue: the next offer.
    void ClickGet();

    static int CoinsFor(int level);
    // The level whose bonus has been paid (0: none).
    int PaidLevel() const;

private:
    void ensureCreated();
    static void payBonus(int level, int amount);

    bool created_ = false;
};

// The two offers hand the player back to the score panel (its bar fills again) when they close.
class Zintar_UpgradeOffer : public Component {
public:
    Ref<Button> GetButton, NoButton;

    void settings(SettingsVisitor& s) override;
    void onCreate() override;
    void onShow() override { guard_.NewShowing(); }
    void onHide() override { guard_.Close(); }

    // Accept: a rewarded video; its success (once, in the showing it was asked in) takes the offer.
    void ClickGet();
    // Decline.
    void ClickNo();

protected:
    virtual std::string_view name() const = 0;
    virtual void accepted() = 0;
    // The bar fills again: `isAddLevel` and ShowLevel(true) of the score panel.
    static void HandBack();
    void ensureCreated();

private:
    Zintar_ClaimGuard guard_;
    bool created_ = false;
};

// On "Canvas/BG/UpgradeModelPanel", with "GetButton", "NoButton" and "Model" (the reward block's own preview).
class Zintar_UpgradeModelPanel final : public Zintar_UpgradeOffer {
public:
    static constexpr std::string_view kTypeName = "Zintar_UpgradeModelPanel";

    Ref<Zintar_ShowModel> Model;

    void settings(SettingsVisitor& s) override;
    void onCreate() override;
    // The reward block's number on the preview.
    void InitPanel();

protected:
    std::string_view name() const override { return kTypeName; }
    void accepted() override;
};

// On "Canvas/BG/UpgradeBaoXiangPanel", with "GetButton" and "NoButton"; accepting opens the chest reward screen in
// its level-reward mode.
class Zintar_UpgradeBaoXiangPanel final : public Zintar_UpgradeOffer {
public:
    static constexpr std::string_view kTypeName = "Zintar_UpgradeBaoXiangPanel";
    static constexpr std::string_view kRewardPanelPath = "Canvas/BG/RewardPanel";

    Ref<Zintar_RewardPanel> RewardPanel;

    void settings(SettingsVisitor& s) override;
    void onCreate() override;
    void InitPanel() {}

protected:
    std::string_view name() const override { return kTypeName; }
    void accepted() override;
};

} // namespace zintar
