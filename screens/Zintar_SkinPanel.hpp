// The skin screen: one item per skin, a random unlock for coins on a rising price ladder, selection of an owned skin,
// a video gift of coins; the pop-up that offers a newly unlocked skin; the button that opens the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

using namespace platform;

class Zintar_SkinPanel;
class Zintar_ShowModel;

// One skin of the skin screen, named by its skin id. Its children "LockImage", "NormalItem" and "SelectImage" (with
// "SelectImage/SkinEffect") show its state; the two children named "new" under the normal and the selection image
// mark the skin unlocked last. A press on an owned item selects it; a locked item ignores presses.
class Zintar_SkinItemController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_SkinItemController";

    // "0" locked, "1" owned, "2" owned and in use; empty before Init.
    std::string itemState;
    Ref<SceneObject> lockImage, normalItem, selectImage, skinEffect, newImage1, newImage2;
    Ref<Zintar_SkinPanel> skinPanel;

    const std::string& ItemState() const { return itemState; }
    // The skin id: the object's name as an integer (0 when it is none).
    int SkinId() const;

    void Init(const std::string& state);
    void HideButton();
    // In use: stores the skin id under "Zintar_SkinID".
    void HighlightButton();
    void ShowEffect();
    void SetNewText(bool show);

    void describe(nlohmann::json& node) const override;
    void onCreate() override;

private:
    void bind();
    void showOnly(SceneObject* shown);
    bool bound_ = false;
};

// The skin screen "Canvas/BG/SkinPanel". Its items are the children of "BG/ItemParent", one per skin in skin order;
// the buttons "BG/UnlockButton" (price in "BG/UnlockButton/PriceText"), "BG/ADButton" and "BG/CloseButton"; the
// pop-up "Canvas/BG/SkinPopPanel". The stored states, price and skin in use are read when the screen first shows,
// repaired where they are damaged (logged, stored with the next change); every change is stored at once.
class Zintar_SkinPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_SkinPanel";
    static constexpr std::string_view kToastTemplate = "Zintar/prefab/other/toastNode";
    static constexpr float kToastLife = 2.0f;
    // The video gift: coin reward panel type and coins.
    static constexpr int kGiftType = 2;
    static constexpr int kGiftCoins = 100;

    Ref<Button> unlockButton, adButton, closeButton;
    Ref<Text> priceText;
    Ref<SceneObject> itemParent, skinPopPanel;
    // As stored (after repair), and the price as decimal text.
    std::string skinState;
    std::string price;
    std::vector<Ref<Zintar_SkinItemController>> lockItemList;
    Ref<Zintar_SkinItemController> currentItem;
    Ref<SceneObject> JiangLiPanel;
    std::string toastPre{kToastTemplate};
    // The balance shown on the screen ("BG/Coins/CoinText"), following the wallet.
    Ref<Text> coinText;

    // Makes `item` the skin in use.
    void ShowButton(Zintar_SkinItemController& item);
    // The locked items, rebuilt.
    void GetLockItem();
    // Stores the items' states.
    void UpdateStateData();
    // The three buttons.
    void UnlockClick();
    void ADClick();
    void CloseClick();

    std::vector<Zintar_SkinItemController*> Items() const;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onShow() override;
    void onFrame() override;

private:
    // The first start: stored data read and repaired, the items set, the buttons registered.
    void start();
    void showToast(const char* english, const char* chinese);
    void showBalance();
    bool started_ = false;
};

// The pop-up "Canvas/BG/SkinPopPanel" offering a newly unlocked skin on its own preview "BG/SkinModel": "BG/GetButton"
// puts it in use, "BG/NoButton" keeps the skin in use as it was.
class Zintar_SkinPopPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_SkinPopPanel";

    int mSkinId = 0;
    Ref<Zintar_SkinItemController> mSkinItem;
    Ref<Button> GetButton, NoButton;
    Ref<Zintar_SkinPanel> skinPanel;
    Ref<Zintar_ShowModel> skinModel;

    void InitPanel(Zintar_SkinItemController& skinItem);
    void GetClick();
    void NoClick();

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;

private:
    void bind();
    bool bound_ = false;
};

// A control that opens the skin screen (the skin button, the skin hint); the hint hides as the screen opens.
class Zintar_OpenSkinPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_OpenSkinPanel";

    Ref<SceneObject> panel, hint;

    void Open();

    void settings(SettingsVisitor& s) override;
    void onCreate() override;
};

} // namespace zintar
