// The prop bar: one button per prop with its stored count; pressing an owned prop arms it, the cancel panel disarms.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/text.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On "Canvas/BG/DaoJu", with the children "Ball", "Magnet", "LaBa" and "Bomb" (each a button with its count in
// "Count/Num") and "CancelPanel" (shown while a prop is armed; pressing it disarms). Each count is stored under the
// prop's name + "Num". The shop and the buy panel are not here yet: a prop with a count of 0 does nothing.
class Zintar_DaoJuPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuPanel";
    static constexpr std::array<std::string_view, 4> kDaoJuNames{"Ball", "Magnet", "LaBa", "Bomb"};

    // The one prop bar, set when its object is created.
    static inline Zintar_DaoJuPanel* Instance = nullptr;

    // One prop button.
    struct Item {
        std::string name;
        Ref<SceneObject> button;
        Ref<Text> numText;
        int mNum = 0;
    };

    Ref<SceneObject> cancelPanel;
    std::array<Item, 4> items;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void describe(nlohmann::json& node) const override;

    // Adds or takes `num` of the prop `daoJuName` ("Ball", "Magnet", "LaBa", "Bomb"; anything else is ignored) and
    // stores the count.
    void AddDaoJuNum(const std::string& daoJuName, int num);
    void SubDaoJuNum(const std::string& daoJuName, int num);
    // Hides the cancel panel.
    void HideCancelPanelAndButton();
    // A press of a prop button: arms the prop when one is owned, unless a level target has just been reached.
    void ClickDaoJuButton(const std::string& daoJuName);
    // The cancel panel's press: disarms whatever is armed.
    void ClickCancelPanel();
    // The count of `daoJuName` (0 for an unknown name).
    int DaoJuNum(std::string_view daoJuName) const;
    SceneObject* CancelPanel() const { return cancelPanel.get(); }

    static std::string CountKey(std::string_view daoJuName) { return std::string(daoJuName) + "Num"; }

private:
    Item* item(std::string_view daoJuName);
    void setNum(Item& item, int num);
    bool started_ = false;
};

} // namespace zintar
