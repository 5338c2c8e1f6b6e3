#include "board/Zintar_MergeAndMagneticCtrl.hpp"

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/later_standins.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_MergeAndMagneticCtrl::onShow() {
    CanSet = true;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->SetMagnetciAndMerge(false);
    PauseCountTime();
    manager->canGameOver = false;
    auto& open = manager->openPanelList;
    if (std::none_of(open.begin(), open.end(), [this](const Ref<SceneObject>& r) { return r.get() == &object(); }))
        open.emplace_back(&object());
}

void Zintar_MergeAndMagneticCtrl::onHide() {
    if (!CanSet) return;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->SetMagnetciAndMerge(true);
    ResetCountTime();
    manager->canGameOver = true;
}

} // namespace zintar
