// The prop bar with its four prop buttons, the cancel panel of an armed prop, and the buy panel.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/Zintar_ScreenLinks.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace platform {
class Button;
class Image;
class Text;
} // namespace platform

namespace zintar {

using namespace platform;

class Zintar_i18nLabel;
class Zintar_DaoJuPanel;

// One row of the prop table: the one place prices live (the price texts are written from it, purchases charge it).
struct Zintar_DaoJuInfo {
    std::string_view name;
    int price3;
    int price1;
    std::string_view titleKey;
    std::string_view infoKey;
    std::string_view bigSprite;
    std::string_view buySprite;
};

inline constexpr std::array<Zintar_DaoJuInfo, 4> kDaoJuTable{{
    {"Ball", 500, 200, "au", "r", "Zintar/Textures/Ball", "Zintar/Textures/Ball_buy"},
    {"Magnet", 500, 200, "as", "s", "Zintar/Textures/Magnet", "Zintar/Textures/Magnet_buy"},
    {"LaBa", 180, 70, "av", "t", "Zintar/Textures/LaBa", "Zintar/Textures/LaBa_buy"},
    {"Bomb", 250, 100, "at", "u", "Zintar/Textures/Bomb", "Zintar/Textures/Bomb_buy"},
}};
inline constexpr std::string_view kCoinSprite = "Zintar/Textures/Coin";

// The table's row of `name`, nullptr for a name that is no prop.
const Zintar_DaoJuInfo* FindDaoJuInfo(std::string_view name);
// What a count badge shows: the count, "999+" past 999.
std::string DaoJuBadgeText(int num);

// One prop button, on the item named after its prop ("Ball", "Magnet", "LaBa", "Bomb") under the prop bar:
// "DaoJuButton" fills the item, with the count badge "DaoJuButton/InfoImage" (its number "numText"), the buying badge
// "DaoJuButton/GetImage" and the cancel button "DaoJuButton/CancelButton" (shown while this prop is armed).
// The count is stored under the prop's name + "Num"; it never goes below 0 and saturates at 2147483647.
class Zintar_DaoJuItem : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuItem";

    Ref<Zintar_DaoJuPanel> daoJuPanel;
    Ref<SceneObject> infoImage;
    Ref<SceneObject> getImage;
    Ref<Text> numText;
    Ref<Button> daoJuButton;
    Ref<Button> cancelButton;
    int mNum = 0;
    bool showNum = false;

    void describe(nlohmann::json& node) const override;
    void onCreate() override;

    int MNum() const { return mNum; }
    // Writes the badge too.
    void SetMNum(int value);
    bool ShowNum() const { return showNum; }
    // The count key: the prop name + "Num".
    std::string CountKey() const;

    // `num` more (saturating) or fewer (never below 0), shown and stored; a count of 0 or less changes nothing.
    void AddNum(int num);
    void SubNum(int num);
    // Arms this prop when one is owned, else opens the buy panel; ignored while a level target was just reached.
    void ClickDaoJuButton();
    // Disarms this prop: the controller's CancelLaba for the horn, CancelDaoju for the others.
    void ClickCancelButton();
    void CancelButtonState(bool show);

private:
    void findChildren();
    void refresh();
    bool found_ = false;
};

class Zintar_DaoJuBuyPanel;

// On "Canvas/BG/DaoJu", full-screen: the four items, the cancel panel "CancelPanel" (its "bg/CancelButton",
// "bg/InfoText", "bg/DaoJuImage") and the buy panel "DaoJuBuyPanel".
class Zintar_DaoJuPanel : public Component, public Zintar_PropBarLink {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuPanel";

    // The one prop bar, set when its object is created.
    static inline Zintar_DaoJuPanel* Instance = nullptr;

    Ref<Zintar_DaoJuItem> ballItem, magnetItem, labaItem, bombItem;
    Ref<Zintar_DaoJuBuyPanel> daoJuBuyPanel;
    Ref<SceneObject> cancelPanel;
    Ref<Button> cancelPanelButton;
    Ref<Text> infoText;
    Ref<Image> daoJuImage;
    Ref<Zintar_i18nLabel> infoLangueLabel;
    std::map<std::string, std::string, std::less<>> spriteDic;
    std::map<std::string, std::string, std::less<>> buySpriteDic;

    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onDestroy() override;

    // A name that is no prop, or a count of 0 or less, is logged and ignored (a negative add takes nothing away).
    void AddDaoJuNum(const std::string& daoJuName, int num) override;
    void SubDaoJuNum(const std::string& daoJuName, int num) override;
    int DaoJuNum(std::string_view daoJuName) const override;
    void HideCancelPanelAndButton() override;

    std::optional<std::string> GetBigSprite(std::string_view name) const;
    std::optional<std::string> GetSmallSprite(std::string_view name) const;
    // The cancel panel's description, picture and the arming sounds for `daoJuName`.
    void SetCancelPanelUI(const std::string& daoJuName);
    void ShowBuyPanel(const std::string& daoJuName, Zintar_DaoJuItem& item);
    // The cancel panel's own button: disarms whatever is armed, through the controller.
    void ClickCancelPanelButton();

    SceneObject* CancelPanel() const { return cancelPanel.get(); }
    Zintar_DaoJuItem* Item(std::string_view daoJuName) const;

private:
    void findChildren();
    bool found_ = false;
};

// On "Canvas/BG/DaoJu/DaoJuBuyPanel", an overlay screen: a pack of 3 ("Buy3", price "CostText3"), one ("Buy1",
// "CostText1") for coins, one for a rewarded video ("BuyAD1"); "CloseButton" leaves without buying.
class Zintar_DaoJuBuyPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuBuyPanel";

    std::string currentDaoJuName;
    Ref<Zintar_DaoJuItem> daoJuItem;
    Ref<Text> nameText, infoText, costText3, costText1;
    Ref<Image> daoJuImage, buy3Image, buy1Image, buyAD1Image;
    Ref<Button> buy3, buy1, buyAD1, closeButton;
    Ref<Zintar_DaoJuPanel> daoJuPanel;
    Ref<Zintar_i18nLabel> langueTitleLabel, langueInfoLabel;

    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onShow() override;

    void InitPanelUI(const std::string& daoJuName, const std::string& buySprite, const std::string& bigSprite,
                     Zintar_DaoJuItem& item);
    // Buys `count` props at the table's price; a balance that cannot pay leaves the panel open with the toast.
    void ClickBuy3() { buy(3); }
    void ClickBuy1() { buy(1); }
    // One prop for a rewarded video: granted once per showing of the panel, only while it is shown.
    void ClickBuyAD();
    void ClickCloseButton();

private:
    void findChildren();
    void buy(int count);
    // The purchase went through: the prop counted, the sound, the prop armed, the panel closed.
    void bought(int count);
    bool found_ = false;
    int showing_ = 0;
    bool videoGranted_ = false;
};

} // namespace zintar
