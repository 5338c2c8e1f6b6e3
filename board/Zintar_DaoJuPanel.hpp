// The prop bar; for now only what the shoot control calls: taking a used prop from the stock, hiding the cancel panel.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On "Canvas/BG/DaoJu". Stand-in for the prop inventory: counts, buttons and the buy panel come with that rule.
class Zintar_DaoJuPanel : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuPanel";

    // The one prop bar, set when its object is created.
    static inline Zintar_DaoJuPanel* Instance = nullptr;

    // The child "CancelPanel", shown while a prop is armed.
    Ref<SceneObject> cancelPanel;

    void onCreate() override;
    void onDestroy() override;

    // Takes `num` of the prop `daoJuName` ("Ball", "Magnet", "LaBa", "Bomb") from the stock; for now it logs what
    // would be taken.
    void SubDaoJuNum(const std::string& daoJuName, int num);
    // Hides the cancel panel.
    void HideCancelPanelAndButton();
    SceneObject* CancelPanel() const { return cancelPanel.get(); }
};

} // namespace zintar
