#include "board/Zintar_MergeAndMagneticCtrl.hpp"

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameOverPanel.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_MergeAndMagneticCtrl::onShow() {
    CanSet = true;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    manager->SetMagnetciAndMerge(false);
    if (Zintar_GameOverPanel* panel = Zintar_GameOverPanel::Instance) panel->PauseCountTime();
    manager->canGameOver = false;
    auto& open = manager->openPanelList;
    if (std::none_of(open.begin(), open.end(), [this](const Ref<SceneObject>& r) { return r.get() == &object(); }))
        open.emplace_back(&object());
}

void Zintar_MergeAndMagneticCtrl::onHide() {
    if (!CanSet) return;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    if (Zintar_GameOverPanel* panel = Zintar_GameOverPanel::Instance) panel->ResetCountTime();
    // A level clear keeps the board frozen and the danger zone off until the next level starts.
    if (manager->LevelClearRunning()) return;
    manager->SetMagnetciAndMerge(true);
    manager->canGameOver = true;
}

} // namespace zintar
