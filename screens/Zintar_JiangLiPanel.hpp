// The coin reward screen: a burst of coins into the wallet, then OK.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "screens/Zintar_RewardCoins.hpp"

namespace platform {
class Button;
class Text;
} // namespace platform

namespace zintar {

// On "Canvas/BG/JiangLiPanel", with "RewardText" ("+" and the amount), "OkButton" (shown once the coins have
// arrived) and "CoinAnimaParent" (the flying coins). Each showing flies one burst and pays the amount its InitPanel
// gave, once, when the burst's last coin has arrived (also when the screen hid meanwhile). OK hides the screen:
// after a level clear (type 1) the level-clear sequence follows with the board still frozen; after the skin
// screen's gift (type 2) the board comes back only when no other overlay screen is open.
class Zintar_JiangLiPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_JiangLiPanel";
    static constexpr int kTypeLevelClear = 1;
    static constexpr int kTypeSkinGift = 2;

    Ref<SceneObject> gold, coinAnimaParent;
    Ref<Button> okButton;
    Ref<Text> rewardText;
    int getCoin = 0;
    int mType = 0;
    Zintar_PanelCoins coins;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onShow() override;
    void onHide() override;

    // The amount of this showing and why it was opened; callers show the screen first.
    void InitPanel(int type, int num);
    void ClickOk();

private:
    // One showing: its amount once given, whether its burst has ended and whether it has paid.
    struct Showing {
        int amount = 0;
        int type = 0;
        bool amountSet = false;
        bool burstDone = false;
        bool paid = false;
        bool okPressed = false;
    };
    static void pay(Showing& showing);
    void ensureCreated();

    std::shared_ptr<Showing> showing_;
    bool created_ = false;
};

} // namespace zintar
